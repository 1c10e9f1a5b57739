#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/launcher_layout.h"
#include "e2e/process.h"
#include "e2e/write_trace.h"
#include "e2e/x_display.h"
#include "fixtures/fake_machine.h"
#include "fixtures/usage_journal.h"

// The built launcher installed into a fake machine of its own, with a
// desktop of the test's own: XDG folders in the machine's temporary folder,
// the system's MIME database, and a recorder as the default application for
// PDF files and web addresses, which keeps the arguments of every launch.
namespace orlix::e2e {

using test::IncrementedItems;

using Arguments = std::vector<std::string>;

// The lines of a run's output that the launcher wrote to say what went wrong.
[[nodiscard]] std::vector<std::string> DiagnosticLines(std::string_view log);

// A trace of a run's system calls and what the run may do.
struct TraceCheck {
  std::string file;
  TraceRules rules;
};

// One run of the installed program. The destructor kills it when it still
// runs, then reports as a test failure whatever its trace shows it wrote or
// started beyond its rules.
class LauncherRun {
 public:
  LauncherRun(const XDisplay& display, std::unique_ptr<Process> process,
              std::optional<TraceCheck> trace = std::nullopt);
  ~LauncherRun();
  LauncherRun(const LauncherRun&) = delete;
  LauncherRun& operator=(const LauncherRun&) = delete;

  [[nodiscard]] Process& process() { return *process_; }
  // The first window of that title, waited for.
  [[nodiscard]] std::optional<WindowId> WaitForWindow(std::string_view title = kTitle) const;
  // Escape on the window, then waits for the process to end; its exit code.
  [[nodiscard]] std::optional<int> Close(const WindowId& window);
  // Waits for the end while checking that the process never maps a window,
  // nor anyone a window titled `title` when one is given; false when one
  // showed or the process did not end.
  [[nodiscard]] bool EndsWithoutAWindow(std::string_view title = {});
  [[nodiscard]] std::string Log() const { return process_->Log(); }

 private:
  const XDisplay& display_;
  std::unique_ptr<Process> process_;
  std::optional<TraceCheck> trace_;
};

class InstalledLauncher {
 public:
  InstalledLauncher();

  [[nodiscard]] test::FakeMachine& machine() { return machine_; }

  // A registered product with a catalogue and a manual file
  // "<key>-<category>.pdf" for each category in that language.
  void Product(std::string_view key, const std::vector<std::string_view>& categories,
               std::string_view language = "EN");
  // The same manuals without registering the product.
  void Manuals(std::string_view key, const std::vector<std::string_view>& categories,
               std::string_view language = "EN");
  [[nodiscard]] std::string ManualPath(std::string_view key, std::string_view category,
                                       std::string_view language = "EN") const;

  // No application for PDF files, so none is the default either; instead
  // a recorder shown in menus, "chosen" first in its launches' arguments.
  void WithoutPdfApplication() const;

  // The user's temporary folder as the program finds it: the private
  // runtime folder.
  [[nodiscard]] std::string TempFolder() const;

  void WriteProductLog(std::string_view content) const;
  // Empty when there is no product log.
  [[nodiscard]] std::optional<std::string> ProductLog() const;

  // Starts the installed program on `display` with `arguments` and the
  // user's LANG; the usage library's variables are passed on when set.
  // `changes` then edit that environment: "NAME=value" sets, "NAME" unsets.
  [[nodiscard]] std::unique_ptr<LauncherRun> Start(const XDisplay& display,
                                                   const Arguments& arguments = {},
                                                   std::string_view lang = "en_US.UTF-8",
                                                   const Environment& changes = {}) const;

  // From now on the program is killed at its first call of `systemCall`
  // (through strace), as by a power cut right then.
  void KillAt(std::string systemCall) { killAt_ = std::move(systemCall); }

  // From now on the program runs as an unprivileged user, for whom file
  // modes count: the machine and the desktop are made reachable for that
  // user. False, with the reason, when this test process can't do that.
  [[nodiscard]] bool RunUnprivileged(std::string& reason);

  // From now on every start goes through `command` (a program that runs the
  // rest of its arguments, such as prlimit with its options and "--").
  void StartThrough(const Arguments& command) {
    wrapper_.insert(wrapper_.begin(), command.begin(), command.end());
  }

  // Each launch's arguments: "pdf" or "web" first, then the file or address.
  [[nodiscard]] std::vector<Arguments> Launches() const;
  // True once at least `count` launches were recorded.
  [[nodiscard]] bool WaitForLaunches(std::size_t count) const;
  // The file or address of the n-th launch, waited for; empty when none came.
  [[nodiscard]] std::string Opened(std::size_t n) const;

 private:
  [[nodiscard]] std::string DesktopPath(std::string_view relative) const;
  void WriteDesktopEntry(const std::string& name, const std::string& exec,
                         const std::string& mimeTypes, bool shown = false) const;

  [[nodiscard]] std::optional<TraceCheck> Trace() const;

  test::FakeMachine machine_;
  // The wrapper that drops privileges, when the program runs unprivileged as root.
  std::vector<std::string> wrapper_;
  std::string killAt_;
};

}  // namespace orlix::e2e
