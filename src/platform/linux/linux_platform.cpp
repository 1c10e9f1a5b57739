#include "platform/linux/linux_platform.h"

#include <cstdlib>
#include <optional>

#include "platform/linux/icu_locale.h"
#include "platform/linux/libxml_parser.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_machine_folders.h"
#include "platform/linux/linux_product_store.h"

namespace orlix {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

LinuxPlatformOptions OptionsFromEnvironment() {
  LinuxPlatformOptions options;
  options.sysroot = Variable("ORLIX_SYSROOT");
  options.locale = {Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
  return options;
}

struct LinuxPlatform::Parts {
  explicit Parts(const LinuxPlatformOptions& options)
      : folders(options.sysroot, options.programLink),
        products(folders.ProductStoreFolder()),
        locale(MakeIcuUserLocale(options.locale)),
        services{files, folders, products, *locale, xml} {}

  LinuxFileSystem files;
  LinuxMachineFolders folders;
  LinuxProductStore products;
  std::unique_ptr<UserLocale> locale;
  LibxmlParser xml;
  Services services;
};

LinuxPlatform::LinuxPlatform(LinuxPlatformOptions options)
    : parts_(std::make_unique<Parts>(options)) {}

LinuxPlatform::~LinuxPlatform() = default;

const Services& LinuxPlatform::services() const {
  return parts_->services;
}

}  // namespace orlix
