// A second start under a Wayland compositor with xdg-activation (sway,
// headless): the running launcher's window comes forward with the token the
// second start was given, and is flagged as wanting attention without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLauncherAppId = "com.orlix.ManualLauncher";
constexpr std::string_view kTokenSourceAppId = "orlix.test.TokenSource";

struct ViewState {
  bool focused = false;
  bool urgent = false;
};

// What sway's tree says of the window of that application id. A window's
// own fields all come before the next node's "id" in sway's tree.
std::optional<ViewState> StateOf(std::string tree, std::string_view appId) {
  std::erase_if(tree, [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
  const std::size_t at = tree.find("\"app_id\":\"" + std::string(appId) + "\"");
  if (at == std::string::npos)
    return std::nullopt;
  const std::size_t begin = tree.rfind("\"id\":", at);
  const std::size_t end = tree.find("\"id\":", at);
  const std::string node = tree.substr(begin, end == std::string::npos ? end : end - begin);
  return ViewState{node.find("\"focused\":true") != std::string::npos,
                   node.find("\"urgent\":true") != std::string::npos};
}

// A headless sway in the launcher's runtime folder. Sway refuses to run as
// root: a root test runs it in a user namespace as another user.
class Sway {
 public:
  Sway(const std::string& runtime, const std::string& root) : runtime_(runtime) {
    const std::string config = root + "/sway.config";
    test::WriteFile(config,
                    "xwayland disable\n"
                    "output HEADLESS-1 resolution 1280x1024\n"
                    "focus_on_window_activation smart\n");
    std::vector<std::string> argv;
    if (::geteuid() == 0)
      argv = {"unshare", "--user", "--map-user=65534", "--map-group=65534"};
    argv.insert(argv.end(), {"sway", "-c", config});
    process_ = std::make_unique<Process>(
        argv,
        Environment{"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin"),
                    "XDG_RUNTIME_DIR=" + runtime, "HOME=" + root, "WLR_BACKENDS=headless",
                    "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"},
        root + "/sway.log");
    WaitUntil([this] {
      FindSockets();
      return (!display_.empty() && !ipc_.empty()) || !process_->Running();
    });
  }

  [[nodiscard]] bool ok() const { return !display_.empty() && !ipc_.empty(); }
  [[nodiscard]] std::string Log() const { return process_->Log(); }

  // What a client of this compositor needs in its environment.
  [[nodiscard]] Environment ClientEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=" + display_};
  }

  [[nodiscard]] std::optional<ViewState> State(std::string_view appId) const {
    const ToolResult tree = Message({"-t", "get_tree"});
    if (!tree.ok)
      return std::nullopt;
    return StateOf(tree.output, appId);
  }

  [[nodiscard]] ToolResult Message(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"swaymsg", "-r", "-s", ipc_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunTool(argv, {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin")});
  }

 private:
  void FindSockets() {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(runtime_, error)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_socket(error))
        continue;
      if (name.starts_with("wayland-"))
        display_ = name;
      else if (name.starts_with("sway-ipc."))
        ipc_ = entry.path().string();
    }
  }

  std::string runtime_;
  std::unique_ptr<Process> process_;
  std::string display_;
  std::string ipc_;
};

class EndToEndWayland : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (HasFatalFailure())
      return;
    sway_ = std::make_unique<Sway>(launcher_.TempFolder(), launcher_.machine().root());
    if (!sway_->ok())
      GTEST_SKIP() << "sway did not start here:\n" << sway_->Log();
    launcher_.Product("A", {"opeg", "useg"});
  }

  Environment OnWayland(const Environment& more = {}) const {
    Environment changes = sway_->ClientEnvironment();
    changes.insert(changes.end(), {"QT_QPA_PLATFORM=wayland", "DISPLAY"});
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
  }

  bool WaitFor(std::string_view appId, bool focused, bool urgent) const {
    return WaitUntil([&] {
      const std::optional<ViewState> state = sway_->State(appId);
      return state && state->focused == focused && state->urgent == urgent;
    });
  }

  // The first launcher's window, shown and focused; then a client that
  // takes the focus from it and gets a token from the compositor, as a
  // desktop's launcher does before it starts a program.
  std::string StartFirstAndTakeItsFocus() {
    first_ = launcher_.Start(display(), {}, "en_US.UTF-8", OnWayland());
    EXPECT_TRUE(WaitFor(kLauncherAppId, true, false)) << first_->Log();
    Environment environment = sway_->ClientEnvironment();
    environment.push_back("PATH=" + Inherited("PATH").value_or("/usr/bin:/bin"));
    tokenSource_ =
        std::make_unique<Process>(std::vector<std::string>{ORLIX_E2E_TOKEN_SOURCE}, environment,
                                  launcher_.machine().root() + "/token-source.log");
    std::string token;
    EXPECT_TRUE(WaitUntil([&] {
      const std::string log = tokenSource_->Log();
      const std::size_t end = log.find('\n');
      if (end != std::string::npos)
        token = log.substr(0, end);
      return end != std::string::npos || !tokenSource_->Running();
    }));
    EXPECT_TRUE(WaitFor(kTokenSourceAppId, true, false)) << tokenSource_->Log();
    EXPECT_TRUE(WaitFor(kLauncherAppId, false, false));
    return token;
  }

  InstalledLauncher launcher_;
  std::unique_ptr<Sway> sway_;
  std::unique_ptr<LauncherRun> first_;
  std::unique_ptr<Process> tokenSource_;
};

TEST_F(EndToEndWayland, ASecondStartWithATokenFromTheCompositorBringsTheWindowForward) {
  const std::string token = StartFirstAndTakeItsFocus();
  ASSERT_FALSE(token.empty()) << tokenSource_->Log();
  ASSERT_EQ(token.find(' '), std::string::npos) << "not a token: " << token;

  const auto second =
      launcher_.Start(display(), {}, "en_US.UTF-8", OnWayland({"XDG_ACTIVATION_TOKEN=" + token}));
  EXPECT_EQ(second->process().WaitForExit(), 0) << second->Log();
  EXPECT_TRUE(WaitFor(kLauncherAppId, true, false)) << first_->Log();
  EXPECT_TRUE(WaitFor(kTokenSourceAppId, false, false));
}

TEST_F(EndToEndWayland, ASecondStartWithoutATokenFlagsTheWindowAsWantingAttention) {
  StartFirstAndTakeItsFocus();
  // A compositor that only flags windows asking to be activated, as sway
  // does by default.
  ASSERT_TRUE(sway_->Message({"focus_on_window_activation", "urgent"}).ok);

  const auto second = launcher_.Start(display(), {}, "en_US.UTF-8",
                                      OnWayland({"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}));
  EXPECT_EQ(second->process().WaitForExit(), 0) << second->Log();
  EXPECT_TRUE(WaitFor(kLauncherAppId, false, true)) << first_->Log();
  EXPECT_TRUE(WaitFor(kTokenSourceAppId, true, false));
}

}  // namespace
}  // namespace orlix::e2e
