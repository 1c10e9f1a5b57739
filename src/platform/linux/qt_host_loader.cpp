/*
 * Loads the window host on first demand and keeps the outcome for the loader's lifetime. Get()
 * opens the module, looks up its factory by name and stores the host; ChooseApplication() goes
 * through Get() first, so either call can trigger the load.
 */
#include "platform/linux/qt_host_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "platform/linux/dl_library_loader.h"
#include "platform/qt/qt_host.h"

namespace orlix {

namespace {

constexpr const char* kModuleName = "orlix-qt-host.so";

template <typename Function>
Function EntryPoint(void* module, const char* name) {
  void* symbol = dlsym(module, name);
  Function function = nullptr;
  static_assert(sizeof(function) == sizeof(symbol));
  // Copying the bytes turns dlsym's object pointer into a function pointer without a cast between
  // the two kinds; a missing symbol stays null.
  if (symbol != nullptr)
    std::memcpy(&function, &symbol, sizeof(function));
  return function;
}

}  // namespace

QtHostLoader::QtHostLoader(std::string programFolder) : programFolder_(std::move(programFolder)) {}

QtHostLoader::~QtHostLoader() = default;

UiHost* QtHostLoader::Get() {
  if (tried_)
    return host_.get();
  // Set before the first step that can fail, so a failed load is remembered and not tried again.
  tried_ = true;
  // Only beside the program, never through the library search path.
  if (programFolder_.empty() || programFolder_.front() != '/')
    return nullptr;
  module_ = LoadLibraryFile(programFolder_ + "/" + kModuleName);
  if (module_.handle == nullptr)
    return nullptr;
  const auto create = EntryPoint<UiHost* (*)()>(module_.handle, kQtHostFactoryName);
  if (create == nullptr)
    return nullptr;
  host_.reset(create());
  const auto chooser =
      EntryPoint<ApplicationChooser* (*)(UiHost*)>(module_.handle, kQtHostChooserName);
  // The chooser is made from the host, so the host comes first. A module without this entry point
  // still gives a usable host.
  if (host_ != nullptr && chooser != nullptr)
    chooser_ = chooser(host_.get());
  return host_.get();
}

std::optional<std::size_t> QtHostLoader::ChooseApplication(
    const std::string& fileName, const std::vector<std::string>& applications) {
  if (Get() == nullptr || chooser_ == nullptr)
    return std::nullopt;
  return chooser_->ChooseApplication(fileName, applications);
}

}  // namespace orlix
