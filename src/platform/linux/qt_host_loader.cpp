#include "platform/linux/qt_host_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "common/text.h"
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

// Reading fontconfig's configuration and caches is the largest single
// step before a first paint, and needs nothing of Qt. The library is the one
// the Qt module links, so it is loaded once, and stays loaded for Qt.
void StartFontconfig() {
  void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return;
  if (const auto init = EntryPoint<int (*)()>(library, "FcInit"))
    static_cast<void>(init());
}

// A thread that could not be started leaves the work to the caller.
template <typename Work>
std::thread Started(Work work) {
  try {
    return std::thread(work);
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace

QtHostLoader::QtHostLoader(std::string programFolder, const Diagnostics& diagnostics)
    : programFolder_(std::move(programFolder)), diagnostics_(diagnostics) {}

QtHostLoader::~QtHostLoader() {
  Join();
}

void QtHostLoader::LoadModule() {
  // Only beside the program, never through the library search path.
  if (programFolder_.empty() || programFolder_.front() != '/')
    return;
  module_ = LoadLibraryFile(programFolder_ + "/" + kModuleName);
  if (module_.handle == nullptr)
    return;
  create_ = EntryPoint<UiHost* (*)()>(module_.handle, kQtHostFactoryName);
  chooserFor_ = EntryPoint<ApplicationChooser* (*)(UiHost*)>(module_.handle, kQtHostChooserName);
}

void QtHostLoader::Join() {
  if (loading_.joinable())
    loading_.join();
  // Qt must not start fontconfig a second time alongside.
  if (fonts_.joinable())
    fonts_.join();
}

void QtHostLoader::Anticipate() {
  // The fonts' thread may run alone when the module's could not start; a
  // second start over it would end the program.
  if (tried_ || loading_.joinable() || fonts_.joinable())
    return;
  fonts_ = Started(StartFontconfig);
  loading_ = Started([this] { LoadModule(); });
}

UiHost* QtHostLoader::Get() {
  if (tried_)
    return host_.get();
  tried_ = true;
  // Unless anticipated, the module loads here, and fontconfig after it with
  // Qt: alongside the module's mapping and relocation it took as long again.
  if (!loading_.joinable())
    LoadModule();
  Join();
  if (create_ != nullptr)
    host_.reset(create_());
  if (host_ == nullptr) {
    ReportFailure();
    return nullptr;
  }
  if (chooserFor_ != nullptr)
    chooser_ = chooserFor_(host_.get());
  if (language_)
    host_->SetLanguage(*language_);
  return host_.get();
}

void QtHostLoader::SetLanguage(const UiLanguage& language) {
  language_ = language;
  if (host_ != nullptr)
    host_->SetLanguage(language);
}

void QtHostLoader::ReportFailure() const {
  std::string reason;
  if (programFolder_.empty() || programFolder_.front() != '/')
    reason = "the program's folder is unknown";
  else if (module_.handle == nullptr)
    reason = module_.error;
  else if (create_ == nullptr)
    reason = std::string("no entry point ") + kQtHostFactoryName;
  else
    reason = "it gave no window system";
  // Escaped as outside text is: a damaged file names what the loader reports.
  const std::string quoted = QuotedForDiagnostics(reason);
  diagnostics_.Report("cannot load the window system module " +
                      QuotedForDiagnostics(programFolder_ + "/" + kModuleName) + ": " +
                      quoted.substr(1, quoted.size() - 2));
}

std::optional<std::size_t> QtHostLoader::ChooseApplication(
    const std::string& fileName, const std::vector<std::string>& applications,
    std::size_t forTheType) {
  if (Get() == nullptr || chooser_ == nullptr)
    return std::nullopt;
  return chooser_->ChooseApplication(fileName, applications, forTheType);
}

void QtHostLoader::ReportNoApplication(const std::string& fileName) {
  if (Get() != nullptr && chooser_ != nullptr)
    chooser_->ReportNoApplication(fileName);
}

}  // namespace orlix
