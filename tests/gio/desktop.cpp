/*
 * Builds a throwaway desktop on disk and runs code inside it in forked children. The constructor
 * lays out the folders, a recorder script and the default applications; each child then points its
 * environment at them before GIO is first used. Started applications outlive the call that
 * launched them, so results come back through files: the script leaves one record per launch,
 * which the parent reads, polling if need be. The parent's own environment stays unchanged.
 */
#include "desktop.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/linux/gio_shell.h"

namespace orlix::test {

namespace fs = std::filesystem;

namespace {

std::string Records(const TempDir& dir) {
  return dir / "records";
}

// Kept apart from the launch records, so that listing those counts each launch once.
std::string TokenRecords(const TempDir& dir) {
  return dir / "tokens";
}

}  // namespace

// Bytes after the last NUL are dropped, and empty fields count: "a\0\0b" gives "a" and "", while
// the unterminated "b" is lost.
std::vector<std::string> NulFields(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\0', start)) != std::string_view::npos; start = end + 1)
    fields.emplace_back(text.substr(start, end - start));
  return fields;
}

Desktop::Desktop(DesktopSpec spec) {
  MakeFolders(Records(dir_));
  MakeFolders(TokenRecords(dir_));
  MakeFolders(dir_ / "data/applications");
  MakeFolders(dir_ / "sysdata");
  MakeFolders(dir_ / "sysconfig");
  MakeFolders(dir_ / "home");
  MakeFolders(dir_ / "no-gio-modules");
  std::error_code error;
  // Enter() replaces XDG_DATA_DIRS, so without this link GIO would find no MIME types.
  fs::create_directory_symlink("/usr/share/mime", dir_ / "sysdata/mime", error);
  EXPECT_FALSE(error) << error.message();

  // One file per launch, complete before it gets its name; the startup
  // tokens it was given go to a file of the same name beside.
  const std::string recorder = dir_ / "recorder";
  // The path stands in single quotes in the script and in double quotes in Exec lines; these
  // characters would break one or the other.
  EXPECT_EQ(recorder.find_first_of("\"`$\\' "), std::string::npos) << "unquotable " << recorder;
  // $$ stands outside the quotes, so the shell puts its process id into the name. Tokens are
  // written before the rename, so a visible record already has its token file.
  WriteFile(recorder, "#!/bin/sh\nout='" + Records(dir_) + "/launch-'$$\n" +
                          "printf '%s\\0' \"${XDG_ACTIVATION_TOKEN-(unset)}\" "
                          "\"${DESKTOP_STARTUP_ID-(unset)}\" > '" +
                          TokenRecords(dir_) + "/launch-'$$\n" +
                          "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
  fs::permissions(recorder, fs::perms::owner_all);

  std::string defaults = "[Default Applications]\n";
  if (spec.pdfRecorder) {
    // %f: the application wants local paths.
    WriteDesktopFile("orlix-pdf-recorder.desktop", "\"" + recorder + "\" pdf %f",
                     "application/pdf;");
    defaults += "application/pdf=orlix-pdf-recorder.desktop\n";
  }
  if (spec.webRecorder) {
    // %u: an application for %f would be started without the address.
    WriteDesktopFile("orlix-web-recorder.desktop", "\"" + recorder + "\" web %u",
                     "x-scheme-handler/http;x-scheme-handler/https;");
    defaults +=
        "x-scheme-handler/http=orlix-web-recorder.desktop\n"
        "x-scheme-handler/https=orlix-web-recorder.desktop\n";
  }
  WriteFile(dir_ / "config/mimeapps.list", defaults);
}

// Only the low eight bits of the body's result survive as an exit code: 256 arrives as 0. A child
// ended by a signal gives -1.
int Desktop::InChild(const std::function<int()>& body) const {
  // Output still buffered here would be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    Enter();
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<ShellOutcome> Desktop::Open(std::string_view target, ShellUi ui) const {
  return Open(target, ui, nullptr);
}

std::optional<ShellOutcome> Desktop::Open(std::string_view target, ShellUi ui,
                                          LaunchTokenSource* tokens) const {
  // Offset, so that a child that died (a sanitizer exits with 1) answers nothing.
  constexpr int kOffset = 10;
  const int code = InChild(
      [&] { return kOffset + static_cast<int>(MakeGioShell(nullptr, tokens)->Open(target, ui)); });
  // An outcome of value 2 travels as 12 and comes back as 2; -1 from InChild falls below the
  // range. Failed is the upper bound, so an outcome numbered above it would be lost.
  if (code < kOffset || code > kOffset + static_cast<int>(ShellOutcome::Failed))
    return std::nullopt;
  return static_cast<ShellOutcome>(code - kOffset);
}

// Directory order is unspecified, so callers can't rely on the order of several launches.
// Unfinished ".part" files are skipped.
std::vector<Arguments> Desktop::Launches() const {
  std::vector<Arguments> launches;
  for (const fs::directory_entry& entry : fs::directory_iterator(Records(dir_))) {
    if (entry.path().extension() != ".part")
      launches.push_back(NulFields(ReadWholeFile(entry.path().string())));
  }
  return launches;
}

std::vector<Arguments> Desktop::LaunchTokens() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Records(dir_))) {
    if (entry.path().extension() != ".part")
      names.push_back(entry.path().filename().string());
  }
  // Sorted as text, not by time: "launch-1000" comes before "launch-999".
  std::sort(names.begin(), names.end());
  std::vector<Arguments> tokens;
  for (const std::string& name : names)
    tokens.push_back(NulFields(ReadWholeFile(TokenRecords(dir_) + "/" + name)));
  return tokens;
}

// Returns with the first record seen, so later launches may be missing; empty after 1000 waits of
// 10 ms.
std::vector<Arguments> Desktop::WaitForLaunch() const {
  for (int i = 0; i < 1000; ++i) {
    std::vector<Arguments> launches = Launches();
    if (!launches.empty())
      return launches;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

void Desktop::WriteDesktopFile(const std::string& name, const std::string& exec,
                               const std::string& mimeTypes) const {
  WriteFile(dir_ / ("data/applications/" + name),
            "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                "\nMimeType=" + mimeTypes + "\nNoDisplay=true\n");
}

// Leaves mimeapps.list alone, so the new application is available without becoming a default. An
// empty `field` gives an Exec line that takes no file.
void Desktop::AddRecorder(const std::string& desktopId, const std::string& name,
                          const std::string& tag, const std::string& mimeTypes, bool shown,
                          const std::string& field) const {
  WriteFile(dir_ / ("data/applications/" + desktopId),
            "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\"" + (dir_ / "recorder") +
                "\" " + tag + " " + field + "\nMimeType=" + mimeTypes +
                "\nNoDisplay=" + (shown ? "false" : "true") + "\n");
}

// Changes the whole process's environment, so it belongs in the forked child, before its first GIO
// call.
void Desktop::Enter() const {
  ::setenv("HOME", path("home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", path("sysdata").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", path("sysconfig").c_str(), 1);
  // No session bus, so no portal, and no bus is started on our behalf.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  // The local file system only, and none of the system's GIO modules.
  ::setenv("GIO_USE_VFS", "local", 1);
  ::setenv("GIO_MODULE_DIR", path("no-gio-modules").c_str(), 1);
  ::unsetenv("XDG_CURRENT_DESKTOP");
  // A token of the test run's own start must not reach the recorder.
  ::unsetenv("XDG_ACTIVATION_TOKEN");
  ::unsetenv("DESKTOP_STARTUP_ID");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
}

}  // namespace orlix::test
