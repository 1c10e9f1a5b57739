/*
 * Runs Xvfb, and openbox on request, as child processes and performs each window action by running
 * xdotool once. The constructor learns the display number through a pipe and keeps it in name_,
 * which every later command receives as DISPLAY, so the other calls make sense only once ok() is
 * true. Title queries rest on VisibleWindows, which the waiting methods repeat through WaitUntil.
 */
#include "e2e/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace orlix::e2e {

namespace {

// Empty lines are dropped, so a command that printed nothing gives an empty list, which the
// callers take as no window.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty())
      lines.push_back(line);
  }
  return lines;
}

// xdotool matches titles as extended regular expressions.
std::string WholeTitlePattern(std::string_view title) {
  // The anchors make the pattern cover the whole title, and the backslashes make it literal:
  // "Manual (EN)" becomes "^Manual \(EN\)$".
  std::string pattern = "^";
  for (const char c : title) {
    if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos)
      pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// The display number Xvfb writes once it accepts clients.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  // Each call takes at most one character, and number gathers them across calls: "9", "9", line
  // end gives "99".
  const bool complete = WaitUntil([&] {
    // A zero timeout only asks whether a byte is there; a plain read would block and take the time
    // limit away from WaitUntil.
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 0) <= 0)
      return false;
    char c = 0;
    if (read(fd, &c, 1) != 1)
      return true;  // closed: Xvfb ended
    if (c == '\n')
      return true;
    number += c;
    return false;
  });
  // The empty case needs its own check, as all_of is true for an empty range.
  if (!complete || number.empty() ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  return number;
}

}  // namespace

XDisplay::XDisplay() {
  int pipeFds[2];
  // Both ends close on exec, so the number in Xvfb's arguments would alone name a closed
  // descriptor; the write end is therefore also handed to Process.
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return;
  const Environment environment = {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin")};
  server_ = std::make_unique<Process>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp", "-noreset"},
      environment, dir_ / "xvfb.log", pipeFds[1]);
  // While this copy of the write end stayed open, the death of Xvfb would not show as end of file
  // and the read below would wait in vain.
  close(pipeFds[1]);
  const std::string number = ReadDisplayNumber(pipeFds[0]);
  close(pipeFds[0]);
  if (!number.empty())
    name_ = ":" + number;
}

XDisplay::~XDisplay() {
  // The window manager is a client of the server, so it goes first.
  StopWindowManager();
  // SIGTERM lets Xvfb remove its lock file and socket.
  if (server_)
    server_->Stop();
}

std::string XDisplay::ServerLog() const {
  return server_ ? server_->Log() : std::string();
}

// Home and the user's XDG folders lie in dir_, which keeps the settings of whoever runs the tests
// out of the result.
bool XDisplay::StartWindowManager() {
  // openbox exits at once without the system's menu and theme folders.
  const Environment environment = {
      "PATH=" + Inherited("PATH").value_or("/usr/bin:/bin"),
      "DISPLAY=" + name_,
      "HOME=" + (dir_ / "home"),
      "XDG_CONFIG_HOME=" + (dir_ / "config"),
      "XDG_CACHE_HOME=" + (dir_ / "cache"),
      "XDG_DATA_HOME=" + (dir_ / "data"),
      "XDG_DATA_DIRS=/usr/share",
      "XDG_CONFIG_DIRS=/etc/xdg",
  };
  windowManager_ = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"},
                                             environment, dir_ / "openbox.log");
  // It answers for the desktops once it manages the screen.
  return WaitUntil([this] { return Xdotool({"get_num_desktops"}).ok; });
}

void XDisplay::StopWindowManager() {
  if (windowManager_)
    windowManager_->Stop();
  // Leaves nothing to stop a second time when the destructor calls this again.
  windowManager_.reset();
}

ToolResult XDisplay::Xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunTool(argv, {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin"), "DISPLAY=" + name_});
}

std::vector<WindowId> XDisplay::VisibleWindows(std::string_view title) const {
  // The search ignores letter case; the title must match exactly.
  std::vector<WindowId> windows;
  for (const std::string& window :
       Lines(Xdotool({"search", "--onlyvisible", "--name", WholeTitlePattern(title)}).output)) {
    // Reading the name back restores the letter case: a search for "Manual" also finds "MANUAL",
    // whose output "MANUAL\n" differs from "Manual\n". A window that closed since the search fails
    // here and is left out.
    const ToolResult name = Xdotool({"getwindowname", window});
    if (name.ok && name.output == std::string(title) + "\n")
      windows.push_back(window);
  }
  return windows;
}

std::optional<WindowId> XDisplay::WaitForWindow(std::string_view title) const {
  std::optional<WindowId> found;
  // The result of the wait is not needed, as found stays empty if no window came in time.
  WaitUntil([&] {
    const std::vector<WindowId> windows = VisibleWindows(title);
    if (!windows.empty())
      found = windows.front();
    return found.has_value();
  });
  return found;
}

bool XDisplay::WaitUntilNoWindow(std::string_view title) const {
  return WaitUntil([&] { return VisibleWindows(title).empty(); });
}

bool XDisplay::IsVisible(const WindowId& window) const {
  const ToolResult name = Xdotool({"getwindowname", window});
  if (!name.ok || name.output.empty())
    return false;
  // The name's line end is cut off before the search: "Manual\n" has 7 characters, of which 6 are
  // kept.
  const std::vector<WindowId> windows =
      VisibleWindows(name.output.substr(0, name.output.size() - 1));
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

std::optional<WindowSize> XDisplay::Size(const WindowId& window) const {
  const ToolResult geometry = Xdotool({"getwindowgeometry", "--shell", window});
  if (!geometry.ok)
    return std::nullopt;
  WindowSize size;
  // Only two of the printed lines matter: "WIDTH=640" is cut after its 6 prefix characters and
  // gives 640. A missing line leaves its 0.
  for (const std::string& line : Lines(geometry.output)) {
    if (line.starts_with("WIDTH="))
      size.width = std::stoi(line.substr(6));
    else if (line.starts_with("HEIGHT="))
      size.height = std::stoi(line.substr(7));
  }
  return size;
}

std::optional<WindowId> XDisplay::ActiveWindow() const {
  const std::vector<std::string> lines = Lines(Xdotool({"getactivewindow"}).output);
  if (lines.empty())
    return std::nullopt;
  return lines.front();
}

bool XDisplay::Focus(const WindowId& window) const {
  // With --sync the call waits for the focus to change, so keys sent next reach this window.
  return Xdotool({"windowfocus", "--sync", window}).ok;
}

bool XDisplay::Keys(const std::vector<std::string>& keys) const {
  // The delay is in milliseconds between keystrokes.
  std::vector<std::string> arguments = {"key", "--delay", "30"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Xdotool(arguments).ok;
}

bool XDisplay::MovePointer(const WindowId& window, int x, int y) const {
  // No --sync: it waits long when the pointer is there already. Each call
  // ends after its requests reached the server, so later input follows it.
  return Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}).ok;
}

bool XDisplay::Click(int button) const {
  return Xdotool({"click", std::to_string(button)}).ok;
}

bool XDisplay::Minimise(const WindowId& window) const {
  return Xdotool({"windowminimize", window}).ok;
}

std::vector<WindowId> XDisplay::VisibleWindowsOf(pid_t pid) const {
  return Lines(Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}).output);
}

}  // namespace orlix::e2e
