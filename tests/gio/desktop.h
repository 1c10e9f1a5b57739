#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/fake_machine.h"
#include "platform/launch_token.h"
#include "platform/shell.h"

// A desktop of a test's own for real GIO: temporary XDG folders, the system's
// MIME database, and a recorder script as the default application for PDF
// files and for web addresses.
//
// GIO reads its folders and caches what it found once per process, so a test
// makes its GIO calls in a forked child that enters the desktop first; the
// test program itself never calls GIO.
namespace orlix::test {

using Arguments = std::vector<std::string>;

// Which recorders are default applications.
struct DesktopSpec {
  bool pdfRecorder = true;
  bool webRecorder = true;
};

class Desktop {
 public:
  explicit Desktop(DesktopSpec spec = {});

  // Runs `body` in a child process that enters this desktop first; the
  // answer is the child's exit code, -1 when it did not exit normally.
  [[nodiscard]] int InChild(const std::function<int()>& body) const;

  // The outcome of one request to a fresh GIO shell on this desktop.
  [[nodiscard]] std::optional<ShellOutcome> Open(std::string_view target, ShellUi ui) const;
  // The same with a shell that takes its launch tokens from `tokens`.
  [[nodiscard]] std::optional<ShellOutcome> Open(std::string_view target, ShellUi ui,
                                                 LaunchTokenSource* tokens) const;

  // The arguments of every launch so far ("pdf" or "web" first).
  [[nodiscard]] std::vector<Arguments> Launches() const;

  // For each launch, in the order of its records' names: the
  // XDG_ACTIVATION_TOKEN and DESKTOP_STARTUP_ID it was started with, each
  // "(unset)" when it had none.
  [[nodiscard]] std::vector<Arguments> LaunchTokens() const;

  // Launches happen after the shell has returned: waits for the first one,
  // ten seconds at most.
  [[nodiscard]] std::vector<Arguments> WaitForLaunch() const;

  [[nodiscard]] std::string path(std::string_view relative) const { return dir_ / relative; }

  // One more recorder application, `tag` first in its launches' arguments,
  // `field` ("%f", "%u" or none) for the file; shown in menus unless `shown`
  // is false.
  void AddRecorder(const std::string& desktopId, const std::string& name, const std::string& tag,
                   const std::string& mimeTypes, bool shown = true,
                   const std::string& field = "%f") const;

 private:
  void WriteDesktopFile(const std::string& name, const std::string& exec,
                        const std::string& mimeTypes) const;
  void Enter() const;

  TempDir dir_;
};

// The fields of a text whose fields each end in a NUL.
[[nodiscard]] std::vector<std::string> NulFields(std::string_view text);

}  // namespace orlix::test
