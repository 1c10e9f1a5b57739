#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/process.h"
#include "fixtures/fake_machine.h"

// An X server of the tests' own (Xvfb on a display number it picks itself),
// optionally with a window manager, and the xdotool commands the tests drive
// windows with. Window titles are matched whole, as literal text.
namespace orlix::e2e {

using WindowId = std::string;

struct WindowSize {
  int width = 0;
  int height = 0;
};

class XDisplay {
 public:
  // Starts Xvfb; ok() tells whether it came up.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  [[nodiscard]] bool ok() const { return !name_.empty(); }
  // ":N".
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] std::string ServerLog() const;

  // Starts openbox, needed where windows are minimised and activated;
  // true once it manages the screen. It ends with the display.
  bool StartWindowManager();
  void StopWindowManager();

  // The mapped windows of that exact title.
  [[nodiscard]] std::vector<WindowId> VisibleWindows(std::string_view title) const;
  // The first mapped window of that title, waited for.
  [[nodiscard]] std::optional<WindowId> WaitForWindow(std::string_view title) const;
  // True once no window of that title is mapped.
  [[nodiscard]] bool WaitUntilNoWindow(std::string_view title) const;
  [[nodiscard]] bool IsVisible(const WindowId& window) const;
  [[nodiscard]] std::optional<WindowSize> Size(const WindowId& window) const;
  // Needs a window manager.
  [[nodiscard]] std::optional<WindowId> ActiveWindow() const;

  // Gives the window the keyboard: without a window manager nothing else does.
  bool Focus(const WindowId& window) const;
  // Key names as xdotool knows them: "Return", "Down", "shift+F10".
  bool Keys(const std::vector<std::string>& keys) const;
  // The pointer to (x, y) of the window's client area.
  bool MovePointer(const WindowId& window, int x, int y) const;
  // A press and release of button 1 (left) or 3 (right) where the pointer is.
  bool Click(int button) const;
  bool Minimise(const WindowId& window) const;

  // Every mapped top-level window of a process; its Qt windows carry its pid.
  [[nodiscard]] std::vector<WindowId> VisibleWindowsOf(pid_t pid) const;

  [[nodiscard]] ToolResult Xdotool(const std::vector<std::string>& arguments) const;

 private:
  test::TempDir dir_;
  std::string name_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> windowManager_;
};

}  // namespace orlix::e2e
