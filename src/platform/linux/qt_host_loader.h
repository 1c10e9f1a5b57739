#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/application_chooser.h"
#include "platform/diagnostics.h"
#include "platform/launch_token.h"
#include "platform/linux/dl_library_loader.h"
#include "platform/ui_host.h"

// Loads the Qt host module from the program folder the first time a window
// or a message box is needed, so a run that needs neither never loads Qt
// or connects to a display. A module that can't be loaded is named on the
// diagnostics with the reason, once. The module is never unloaded: Qt keeps
// pointers into it until the process ends. Its "Open with" dialog loads it
// the same way.
namespace orlix {

class QtHostLoader final : public UiHostSource, public ApplicationChooser {
 public:
  // `programFolder` without a trailing separator; `diagnostics` must outlive
  // the loader.
  QtHostLoader(std::string programFolder, const Diagnostics& diagnostics);
  ~QtHostLoader() override;
  QtHostLoader(const QtHostLoader&) = delete;
  QtHostLoader& operator=(const QtHostLoader&) = delete;

  [[nodiscard]] UiHost* Get() override;
  // Loads the module, and starts fontconfig, on threads of their own while
  // the startup goes on; Get() waits for both.
  void Anticipate() override;
  // The host when loaded already; never loads it.
  [[nodiscard]] UiHost* Loaded() const { return host_.get(); }
  void SetLanguage(const UiLanguage& language) override;

  // None when the module can't be loaded.
  [[nodiscard]] std::optional<std::size_t> ChooseApplication(
      const std::string& fileName, const std::vector<std::string>& applications,
      std::size_t forTheType) override;
  void ReportNoApplication(const std::string& fileName) override;

 private:
  void LoadModule();
  void Join();
  void ReportFailure() const;

  std::string programFolder_;
  const Diagnostics& diagnostics_;
  bool tried_ = false;
  // Never unloaded; its descriptor is closed only with the loader.
  LibraryFile module_;
  UiHost* (*create_)() = nullptr;
  ApplicationChooser* (*chooserFor_)(UiHost*) = nullptr;
  std::thread loading_;
  std::thread fonts_;
  std::unique_ptr<UiHost> host_;
  ApplicationChooser* chooser_ = nullptr;
  std::optional<UiLanguage> language_;
};

// What the shell asks of the window system, which is loaded after the
// services are made: the user's choice of an application (or the word
// that there is none), and startup
// tokens for launches. Before From(), and for tokens while the host is not
// loaded (a run without a window has no input event to vouch for), there
// is none.
class LaterHost final : public ApplicationChooser, public LaunchTokenSource {
 public:
  // `loader` must outlive every later call.
  void From(QtHostLoader& loader) { loader_ = &loader; }

  [[nodiscard]] std::optional<std::size_t> ChooseApplication(
      const std::string& fileName, const std::vector<std::string>& applications,
      std::size_t forTheType) override {
    return loader_ != nullptr ? loader_->ChooseApplication(fileName, applications, forTheType)
                              : std::nullopt;
  }
  void ReportNoApplication(const std::string& fileName) override {
    if (loader_ != nullptr)
      loader_->ReportNoApplication(fileName);
  }
  [[nodiscard]] std::optional<LaunchToken> NextLaunchToken() override {
    UiHost* host = loader_ != nullptr ? loader_->Loaded() : nullptr;
    return host != nullptr ? host->NextLaunchToken() : std::nullopt;
  }

 private:
  QtHostLoader* loader_ = nullptr;
};

}  // namespace orlix
