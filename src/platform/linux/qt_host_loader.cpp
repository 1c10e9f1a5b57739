#include "platform/linux/qt_host_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "platform/linux/dl_library_loader.h"
#include "platform/qt/qt_host.h"

namespace orlix {

namespace {

constexpr const char* kModuleName = "orlix-qt-host.so";

}  // namespace

QtHostLoader::QtHostLoader(std::string programFolder) : programFolder_(std::move(programFolder)) {}

QtHostLoader::~QtHostLoader() = default;

UiHost* QtHostLoader::Get() {
  if (tried_)
    return host_.get();
  tried_ = true;
  // Only beside the program, never through the library search path.
  if (programFolder_.empty() || programFolder_.front() != '/')
    return nullptr;
  module_ = LoadLibraryFile(programFolder_ + "/" + kModuleName);
  if (module_.handle == nullptr)
    return nullptr;
  void* factory = dlsym(module_.handle, kQtHostFactoryName);
  if (factory == nullptr)
    return nullptr;
  using Factory = UiHost* (*)();
  Factory create = nullptr;
  static_assert(sizeof(create) == sizeof(factory));
  std::memcpy(&create, &factory, sizeof(create));
  host_.reset(create());
  return host_.get();
}

}  // namespace orlix
