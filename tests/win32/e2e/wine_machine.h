#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/launcher_layout.h"
#include "e2e/process.h"
#include "e2e/x_display.h"
#include "fixtures/fake_machine.h"

// The Windows program installed in a Wine prefix of the suite's own, driven
// from the outside as tests/e2e drives the Linux program. The prefix, its
// wineserver and one Xvfb are made once for the whole run (a prefix takes
// about 15 s); each test starts from a reset of what the launcher touches:
// its registry key, its Program Files folder and C:\ProgramData\ORLIX.
namespace orlix::e2e::wine {

using Arguments = std::vector<std::string>;

// The Windows build under test (the windows preset's, or the one that
// ORLIX_WINDOWS_BUILD_DIR names, such as windows-x86's) and what it holds.
struct WindowsBuild {
  [[nodiscard]] static std::string Folder();
  // A file of that build, by its path inside the build folder.
  [[nodiscard]] static std::string File(std::string_view relative);
  // A 32-bit program, which runs under WoW64 and is installed below
  // Program Files (x86).
  [[nodiscard]] static bool Is32Bit();
  // Why the tests that need these files can't run; empty when they can.
  [[nodiscard]] static std::string MissingDoubles();
  [[nodiscard]] static std::string MissingProgram();
  // The probe of the doubles and the test UTALLY7.dll.
  [[nodiscard]] static std::string Probe();
  [[nodiscard]] static std::string UsageLibrary();
};

// The run's prefix, its server and its display.
class WinePrefix {
 public:
  // Made on first use; ok() tells whether that worked, error() why not.
  [[nodiscard]] static WinePrefix& Get();
  // Ends the server, the display, and removes the prefix.
  static void End();

  WinePrefix();
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  [[nodiscard]] bool ok() const { return error_.empty(); }
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] const XDisplay& display() const { return *display_; }
  [[nodiscard]] XDisplay& display() { return *display_; }

  [[nodiscard]] std::string DriveC() const;
  // The Windows form of a Linux path: C:\... inside drive_c, Z:\... elsewhere.
  [[nodiscard]] std::string WindowsPath(const std::string& linuxPath) const;

  // The environment of every Wine process of the suite, with `changes`
  // applied: "NAME=value" sets, "NAME" unsets.
  [[nodiscard]] Environment WineEnvironment(const Environment& changes = {}) const;
  // Starts a Windows program (a Linux path) with `arguments`; its output
  // goes to `logPath`.
  [[nodiscard]] std::unique_ptr<Process> Start(const std::string& program,
                                               const Arguments& arguments,
                                               const Environment& changes,
                                               const std::string& logPath) const;
  // Runs a Windows program or Wine tool ("reg", "wineboot") to its end;
  // its exit code, empty when it did not end in time.
  [[nodiscard]] std::optional<int> Run(const std::string& program, const Arguments& arguments,
                                       const Environment& changes = {}) const;
  // Imports registry text (the body of a "Windows Registry Editor Version
  // 5.00" file, UTF-8) into the 64-bit view.
  [[nodiscard]] bool ImportRegistry(std::string_view text) const;

  // The launcher's installation as `cmake --install` of the windows preset
  // laid it out, kept aside to restore between tests.
  [[nodiscard]] std::string StagedInstallation() const;

 private:
  bool Make();

  test::TempDir dir_;
  std::string error_;
  std::unique_ptr<XDisplay> display_;
  std::unique_ptr<Process> server_;
};

// "ORLIX Manuals" in Arabic.
inline constexpr std::string_view kArabicTitle = "\u0623\u062f\u0644\u0629 ORLIX";

// One test's machine: the prefix reset, the launcher installed afresh with
// its texts, and journals of the test's own for the recorder (each launch of
// a PDF file or web address) and the usage-log library.
class WineLauncher {
 public:
  WineLauncher();
  ~WineLauncher();
  WineLauncher(const WineLauncher&) = delete;
  WineLauncher& operator=(const WineLauncher&) = delete;

  [[nodiscard]] WinePrefix& prefix() { return prefix_; }
  [[nodiscard]] const XDisplay& display() const { return prefix_.display(); }

  // Linux paths inside the prefix.
  [[nodiscard]] std::string ProgramFilesFolder() const;
  [[nodiscard]] std::string ProgramFolder() const;
  [[nodiscard]] std::string ProgramFile() const;
  [[nodiscard]] std::string ManualBase() const;
  [[nodiscard]] std::string ProductLogPath() const;

  // A product key under HKLM\SOFTWARE\ORLIX\ORLIX Manual Launcher, written
  // with the next Start.
  void RegisterProduct(std::string_view key);
  // The same in the registry's 32-bit view alone (WOW6432Node), which the
  // launcher never reads.
  void RegisterProductIn32BitView(std::string_view key);
  // Replaces the products key with the products registered so far; Start
  // does it too.
  void WriteRegistry() const;
  // A registered product with a catalogue and a manual "<key>-<category>.pdf"
  // for each category in that language.
  void Product(std::string_view key, const std::vector<std::string_view>& categories,
               std::string_view language = "EN");
  void Manuals(std::string_view key, const std::vector<std::string_view>& categories,
               std::string_view language = "EN");
  // The manual's path as the launcher names it (C:\...).
  [[nodiscard]] std::string ManualPath(std::string_view key, std::string_view category,
                                       std::string_view language = "EN") const;

  void WriteProductLog(std::string_view content) const;
  // Empty when there is no product log.
  [[nodiscard]] std::optional<std::string> ProductLog() const;

  // LOCALIZE.XML with the texts in Arabic only; text 2 is kArabicTitle.
  void InstallArabicTexts() const;

  // The rights the file's access list allows Everyone, as the probe reads
  // them through Wine, in hexadecimal ("unreadable" when it can't).
  [[nodiscard]] std::string EveryonesRights(const std::string& linuxPath) const;

  // The test UTALLY7.dll beside the program.
  void InstallUsageLibrary() const;
  [[nodiscard]] std::vector<std::string> UsageJournal() const;
  [[nodiscard]] const std::string& usageJournalPath() const { return usageJournal_; }

  // Starts the installed program with `arguments` in the given locale.
  [[nodiscard]] std::unique_ptr<Process> Start(const Arguments& arguments = {},
                                               std::string_view locale = "en_US.UTF-8",
                                               const Environment& changes = {});
  // Escape on the window, then waits for the program's end; its exit code.
  [[nodiscard]] std::optional<int> Close(Process& launcher, const WindowId& window) const;

  // Each launch the recorder saw: "pdf" or "web", then the file or address.
  [[nodiscard]] std::vector<Arguments> Launches() const;
  [[nodiscard]] bool WaitForLaunches(std::size_t count) const;
  // The file or address of the n-th launch, waited for; empty when none came.
  [[nodiscard]] std::string Opened(std::size_t n) const;
  [[nodiscard]] const std::string& recorderJournalPath() const { return recorderJournal_; }

  // The environment the test's programs get: its journals, the locale.
  [[nodiscard]] Environment TestEnvironment(std::string_view locale = "en_US.UTF-8",
                                            const Environment& changes = {}) const;

 private:
  WinePrefix& prefix_;
  test::TempDir dir_;
  std::string recorderJournal_;
  std::string usageJournal_;
  std::vector<std::string> products_;
  std::vector<std::string> products32_;
  int runs_ = 0;
};

}  // namespace orlix::e2e::wine
