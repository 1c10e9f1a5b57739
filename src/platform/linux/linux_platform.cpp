/*
 * Turns environment variables into options and builds from them one complete set of services. The
 * pieces are constructed together in one heap-held block, where later ones are built from earlier
 * ones, and a closing aggregate gathers them for the core. The block lives as long as the platform
 * object, so the services handed out must not be used after it.
 */
#include "platform/linux/linux_platform.h"

#include <cstdlib>
#include <string>

#include "platform/linux/dl_library_loader.h"
#include "platform/linux/gio_shell.h"
#include "platform/linux/icu_locale.h"
#include "platform/linux/libxml_parser.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_machine_folders.h"
#include "platform/linux/linux_product_store.h"
#include "platform/linux/linux_settings_reader.h"
#include "platform/linux/linux_system_info.h"
#include "platform/linux/linux_user_files.h"
#include "platform/linux/pe_string_libraries.h"
#include "platform/linux/stderr_diagnostics.h"

namespace orlix {

namespace {

// getenv returns null for an unset variable, which std::string can't be built from; unset and
// empty both come out as empty text.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

LinuxPlatformOptions OptionsFromEnvironment() {
  LinuxPlatformOptions options;
  options.sysroot = Variable("ORLIX_SYSROOT");
  // The order must match the fields of LocaleVariables: all four are strings, so a swap would
  // still compile.
  options.locale = {Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"),
                    Variable("LC_CTYPE")};
  options.xdgRuntimeDir = Variable("XDG_RUNTIME_DIR");
  options.tmpDir = Variable("TMPDIR");
  options.redirectorHost = Variable("ORLIX_REDIRECTOR_HOST");
  options.downloadHost = Variable("ORLIX_DOWNLOAD_HOST");
  return options;
}

// Members are initialised in declaration order, whatever the initialiser list says, and destroyed
// in reverse. So folders must stay declared before products, libraries and system, files and
// locale before stringLibraries, files and userFiles before settings, and services last, because
// it dereferences the pointers above it.
struct LinuxPlatform::Parts {
  explicit Parts(const LinuxPlatformOptions& options)
      : folders(options.sysroot, options.programLink),
        products(folders.ProductStoreFolder()),
        locale(MakeIcuUserLocale(options.locale)),
        shell(MakeGioShell(options.chooser, options.launchTokens)),
        libraries(MakeDlLibraryLoader(folders)),
        system(MakeLinuxSystemInfo(folders, {options.redirectorHost, options.downloadHost})),
        userFiles(MakeLinuxUserFiles({options.xdgRuntimeDir, options.tmpDir, options.locale})),
        stringLibraries(MakePeStringLibraries(files, *locale)),
        settings(MakeLinuxSettingsReader(files, *userFiles)),
        diagnostics(MakeStderrDiagnostics()),
        services{files,      folders, products,   *locale,          xml,       *shell,
                 *libraries, *system, *userFiles, *stringLibraries, *settings, *diagnostics} {}

  LinuxFileSystem files;
  LinuxMachineFolders folders;
  LinuxProductStore products;
  std::unique_ptr<UserLocale> locale;
  LibxmlParser xml;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<LibraryLoader> libraries;
  std::unique_ptr<SystemInfo> system;
  std::unique_ptr<UserFiles> userFiles;
  std::unique_ptr<StringLibraries> stringLibraries;
  std::unique_ptr<SettingsFileReader> settings;
  std::unique_ptr<Diagnostics> diagnostics;
  Services services;
};

LinuxPlatform::LinuxPlatform(LinuxPlatformOptions options)
    : parts_(std::make_unique<Parts>(options)) {}

// Defined here, where Parts is complete, as unique_ptr needs the full type to delete it.
LinuxPlatform::~LinuxPlatform() = default;

const Services& LinuxPlatform::services() const {
  return parts_->services;
}

}  // namespace orlix
