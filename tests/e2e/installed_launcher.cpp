/*
 * Puts the built program into a fake machine, starts it there and collects what it wrote and
 * opened. The constructor lays out the program folder and a private desktop whose default
 * applications are one recorder script; later setup calls change that desktop or the command line
 * that Start builds. Start assembles environment, tracer, wrapper and program into one process and
 * hands it to a LauncherRun, whose destructor kills it and checks its trace. Launches made by the
 * program travel through the file system: the recorder writes one file for each, and Launches,
 * WaitForLaunches and Opened read them back. Setup has to come before Start, which reads the
 * wrapper, the kill point and the folders at that moment.
 */
#include "e2e/installed_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "e2e/launcher_layout.h"

namespace orlix::e2e {

namespace fs = std::filesystem;

namespace {

void Install(const std::string& from, const std::string& to) {
  // Beside and renamed over, so a file still mapped by a run is never
  // rewritten in place.
  const std::string partial = to + ".part";
  // One error code passes through all three steps: after a failure the later ones are skipped, so
  // the message at the end names the first cause. The partial file lies in the target's own
  // folder, which lets the rename replace the target in one step.
  std::error_code error;
  fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
  if (!error)
    fs::permissions(partial,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
  if (!error)
    fs::rename(partial, to, error);
  EXPECT_FALSE(error) << "could not install " << from << ": " << error.message();
}

// The unprivileged user the program runs as when the tests run as root.
constexpr uid_t kNobody = 65534;

Environment ToolEnvironment() {
  return {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin")};
}

// LeakSanitizer traces the program itself at its end, which it can't while
// strace does; a sanitizer build is checked by the sanitizers instead.
bool Sanitized(const std::string& program) {
  // An instrumented binary carries the names of the sanitizer runtime's functions, so a plain
  // search of its bytes tells the build kind without running it.
  const std::string bytes = test::ReadWholeFile(program);
  return bytes.find("__asan_init") != std::string::npos ||
         bytes.find("__lsan_") != std::string::npos;
}

// ORLIX_E2E_UNTRACED turns the tracing off, to compare the suite's times.
bool Traced() {
  // A function-local static: the probe below starts a process, so it runs once for the whole test
  // process and later calls reuse the answer.
  static const bool traced = [] {
    if (Sanitized(ORLIX_E2E_PROGRAM) || Inherited("ORLIX_E2E_UNTRACED"))
      return false;
    // Having strace installed is not enough, since a container or the kernel may forbid tracing;
    // only a real trace of a trivial program shows that it works.
    const bool works =
        RunTool({"strace", "-D", "-f", "-q", "-o", "/dev/null", "--", "true"}, ToolEnvironment())
            .ok;
    // A warning and not a failure: the tests still run, but LauncherRun then gets no trace and
    // skips its check of writes and started programs.
    if (!works)
      std::cerr << "strace can't trace here: the launcher's writes go unchecked\n";
    return works;
  }();
  return traced;
}

// GLib's helper that starts a desktop entry's program, where GLib has one.
std::vector<std::string> GioLaunchHelpers() {
  std::vector<std::string> helpers;
  std::error_code error;
  // Looks one level down, as in /usr/lib/<architecture>/glib-2.0, because the folder's name
  // differs between machines. The error code turns a /usr/lib that can't be opened into an empty
  // loop instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib", error)) {
    const fs::path helper = entry.path() / "glib-2.0" / "gio-launch-desktop";
    if (fs::exists(helper, error))
      helpers.push_back(helper.string());
  }
  // Added without looking whether it exists: the list merely permits paths, so an absent one does
  // no harm.
  helpers.push_back("/usr/libexec/gio-launch-desktop");
  return helpers;
}

// lchown changes a link itself and not its target. The desktop holds a link to /usr/share/mime,
// and a plain chown through it would give the system's own folder away.
void Chown(const std::string& path) {
  EXPECT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << path;
}

}  // namespace

// Keeps a reference to the display, which must outlive the run, but owns the process. Without a
// trace the destructor just kills.
LauncherRun::LauncherRun(const XDisplay& display, std::unique_ptr<Process> process,
                         std::optional<TraceCheck> trace)
    : display_(display), process_(std::move(process)), trace_(std::move(trace)) {}

LauncherRun::~LauncherRun() {
  process_->Kill();
  if (!trace_)
    return;
  // The tracer ends on its own after the last traced process.
  std::string trace;
  // The result of the wait is not used: if the trace never completes, what was read last is still
  // checked below.
  WaitUntil([&] {
    trace = test::ReadWholeFile(trace_->file);
    return TraceComplete(trace);
  });
  // An empty trace would yield no violations and pass unnoticed, so it counts as a failure of its
  // own.
  if (trace.empty()) {
    ADD_FAILURE() << "no trace of the launcher's run";
    return;
  }
  const std::vector<std::string> violations = TraceViolations(trace, trace_->rules);
  if (!violations.empty()) {
    std::string lines;
    for (const std::string& line : violations)
      lines += line + "\n";
    ADD_FAILURE() << "the launcher wrote or started what it may not:\n" << lines;
  }
}

std::optional<WindowId> LauncherRun::WaitForWindow(std::string_view title) const {
  return display_.WaitForWindow(title);
}

std::optional<int> LauncherRun::Close(const WindowId& window) {
  // If the window can't be focused, no Escape is sent, as it would go to some other window; the
  // wait for the exit still follows.
  if (display_.Focus(window)) {
    EXPECT_TRUE(display_.Keys({"Escape"}));
  }
  return process_->WaitForExit();
}

bool LauncherRun::EndsWithoutAWindow(std::string_view title) {
  // Set once and never reset, so a window seen in one poll and gone in the next still makes the
  // result false.
  bool windowShown = false;
  const bool ended = WaitUntil([&] {
    // Asked before the windows, so a window mapped just before the end counts.
    const bool running = process_->Running();
    if (!display_.VisibleWindowsOf(process_->pid()).empty() ||
        (!title.empty() && !display_.VisibleWindows(title).empty()))
      windowShown = true;
    return !running;
  });
  return ended && !windowShown;
}

InstalledLauncher::InstalledLauncher() {
  Install(ORLIX_E2E_PROGRAM, machine_.ProgramFolder() + "/orlix-manuals");
  Install(ORLIX_E2E_QT_HOST, machine_.ProgramFolder() + "/orlix-qt-host.so");
  machine_.AddProgramFile("LOCALIZE.XML", kLocalizeXml);

  test::MakeFolders(DesktopPath("records"));
  test::MakeFolders(DesktopPath("data/applications"));
  test::MakeFolders(DesktopPath("sysdata"));
  test::MakeFolders(DesktopPath("sysconfig"));
  test::MakeFolders(DesktopPath("config"));
  test::MakeFolders(DesktopPath("cache"));
  test::MakeFolders(DesktopPath("home"));
  test::MakeFolders(DesktopPath("no-gio-modules"));
  // Qt wants a private runtime folder.
  test::MakeFolders(DesktopPath("runtime"));
  chmod(DesktopPath("runtime").c_str(), 0700);
  std::error_code error;
  // The program's XDG_DATA_DIRS names sysdata alone, so this link gives it the system's file types
  // without the system's desktop entries, which could otherwise compete with the recorder.
  fs::create_directory_symlink("/usr/share/mime", DesktopPath("sysdata/mime"), error);
  EXPECT_FALSE(error) << error.message();

  // One file per launch, complete before it gets its name; the names sort
  // in launch order.
  const std::string recorder = DesktopPath("recorder");
  // The path goes unescaped into single quotes in the script and double quotes in the desktop
  // entries, so a quote, dollar, backslash or space in it would break one or the other.
  EXPECT_EQ(recorder.find_first_of("\"`$\\' "), std::string::npos) << "unquotable " << recorder;
  // Each argument is written with a NUL after it, which keeps spaces and line breaks intact: "pdf"
  // and "/m/a b.pdf" become "pdf\0/m/a b.pdf\0". Launches splits at those NULs and skips names
  // ending in ".part".
  test::WriteFile(recorder, "#!/bin/sh\nout='" + DesktopPath("records") +
                                "'/launch-$(date +%s%N)-$$\n"
                                "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" "
                                "\"$out\"\n");
  fs::permissions(recorder, fs::perms::owner_all);
  // %f for local paths; %u for addresses, else the address is left out.
  WriteDesktopEntry("orlix-pdf-recorder.desktop", "\"" + recorder + "\" pdf %f",
                    "application/pdf;");
  WriteDesktopEntry("orlix-web-recorder.desktop", "\"" + recorder + "\" web %u",
                    "x-scheme-handler/http;x-scheme-handler/https;");
  test::WriteFile(DesktopPath("config/mimeapps.list"),
                  "[Default Applications]\n"
                  "application/pdf=orlix-pdf-recorder.desktop\n"
                  "x-scheme-handler/http=orlix-web-recorder.desktop\n"
                  "x-scheme-handler/https=orlix-web-recorder.desktop\n");
}

std::string InstalledLauncher::TempFolder() const {
  // This is what Start passes as XDG_RUNTIME_DIR, not its TMPDIR; Trace permits the temporary copy
  // under this folder.
  return DesktopPath("runtime");
}

std::string InstalledLauncher::DesktopPath(std::string_view relative) const {
  return machine_.root() + "/desktop/" + std::string(relative);
}

void InstalledLauncher::WriteDesktopEntry(const std::string& name, const std::string& exec,
                                          const std::string& mimeTypes, bool shown) const {
  test::WriteFile(DesktopPath("data/applications/" + name),
                  "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                      "\nMimeType=" + mimeTypes + "\nNoDisplay=" + (shown ? "false" : "true") +
                      "\n");
}

void InstalledLauncher::WithoutPdfApplication() const {
  fs::remove(DesktopPath("data/applications/orlix-pdf-recorder.desktop"));
  test::WriteFile(DesktopPath("config/mimeapps.list"),
                  "[Default Applications]\n"
                  "x-scheme-handler/http=orlix-web-recorder.desktop\n"
                  "x-scheme-handler/https=orlix-web-recorder.desktop\n");
  // The empty MIME type list keeps this entry from being taken as a PDF application by itself; it
  // has to be picked.
  WriteDesktopEntry("orlix-chosen-recorder.desktop",
                    "\"" + DesktopPath("recorder") + "\" chosen %f", "", true);
}

std::vector<std::string> DiagnosticLines(std::string_view log) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    // A last line without a newline still counts: in "x\norlix-manuals: y" the second search finds
    // nothing, end becomes 18, the line is kept, and start becomes 19, past the end.
    if (end == std::string_view::npos)
      end = log.size();
    const std::string_view line = log.substr(start, end - start);
    if (line.starts_with("orlix-manuals: "))
      lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

void InstalledLauncher::Manuals(std::string_view key,
                                const std::vector<std::string_view>& categories,
                                std::string_view language) {
  for (std::string_view category : categories) {
    // The catalogue and the file on disk must agree on this name, and ManualPath builds it again:
    // "A" and "opeg" give "A-opeg.pdf".
    const std::string fileName = std::string(key) + "-" + std::string(category) + ".pdf";
    test::CatalogueFields fields;
    fields.deviceId = std::string(key);
    fields.language = std::string(language);
    fields.fileName = fileName;
    machine_.AddCatalogue(key, category, language, fields);
    machine_.AddManualFile(key, category, language, fileName);
  }
}

void InstalledLauncher::Product(std::string_view key,
                                const std::vector<std::string_view>& categories,
                                std::string_view language) {
  machine_.RegisterProduct(key);
  Manuals(key, categories, language);
}

std::string InstalledLauncher::ManualPath(std::string_view key, std::string_view category,
                                          std::string_view language) const {
  // Only composes the path, without checking that the file exists. It must follow the naming in
  // Manuals; a manual added straight to the machine under another name needs its path built by the
  // test.
  return machine_.CategoryFolder(key, category, language) + "/" + std::string(key) + "-" +
         std::string(category) + ".pdf";
}

void InstalledLauncher::WriteProductLog(std::string_view content) const {
  test::WriteFile(machine_.ProductLogPath(), content);
}

std::optional<std::string> InstalledLauncher::ProductLog() const {
  // Keeps a missing log apart from an empty one, which comes back as an empty string.
  if (!fs::exists(machine_.ProductLogPath()))
    return std::nullopt;
  return test::ReadWholeFile(machine_.ProductLogPath());
}

std::unique_ptr<LauncherRun> InstalledLauncher::Start(const XDisplay& display,
                                                      const Arguments& arguments,
                                                      std::string_view lang,
                                                      const Environment& changes) const {
  Environment environment = {
      "PATH=" + Inherited("PATH").value_or("/usr/bin:/bin"),
      "ORLIX_SYSROOT=" + machine_.root(),
      "DISPLAY=" + display.name(),
      "QT_QPA_PLATFORM=xcb",
      "LANG=" + std::string(lang),
      "HOME=" + DesktopPath("home"),
      "XDG_RUNTIME_DIR=" + DesktopPath("runtime"),
      "XDG_DATA_HOME=" + DesktopPath("data"),
      "XDG_CONFIG_HOME=" + DesktopPath("config"),
      "XDG_CACHE_HOME=" + DesktopPath("cache"),
      "XDG_DATA_DIRS=" + DesktopPath("sysdata"),
      "XDG_CONFIG_DIRS=" + DesktopPath("sysconfig"),
      "TMPDIR=" + machine_.root() + "/tmp",
      // No session bus, so no portal, and none is started on our behalf.
      "DBUS_SESSION_BUS_ADDRESS=disabled:",
      // The local file system only, and none of the system's GIO modules.
      "GIO_USE_VFS=local",
      "GIO_MODULE_DIR=" + DesktopPath("no-gio-modules"),
  };
  if (const std::optional<std::string> asan = Inherited("ASAN_OPTIONS")) {
    // libxkbcommon-x11 hands strndup counted names without a NUL, which the
    // strict string checks report as an overflow; the later option wins.
    environment.push_back("ASAN_OPTIONS=" + *asan + ":strict_string_checks=0");
  }
  for (const char* name :
       {"UBSAN_OPTIONS", "LSAN_OPTIONS", "ORLIX_USAGE_JOURNAL", "ORLIX_USAGE_FIRST_INCREMENT",
        "ORLIX_USAGE_CREATE_RESULT", "ORLIX_USAGE_READ_RESULT", "ORLIX_USAGE_READ_VALUES"}) {
    if (const std::optional<std::string> value = Inherited(name))
      environment.push_back(std::string(name) + "=" + *value);
  }
  // Applied last, so a change wins over everything above. "LANG=C" removes the old LANG entry and
  // adds the new one; "LANG" has no "=", so name and change are equally long and nothing is added;
  // "LANG=" sets an empty value. Comparing with the "=" included keeps LANG from matching
  // LANGUAGE.
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(environment,
                  [&](const std::string& entry) { return entry.starts_with(name + "="); });
    if (change.size() > name.size())
      environment.push_back(change);
  }
  // Shared by all launchers in this test process, so a second run on the same machine gets log and
  // trace files of its own.
  static int runs = 0;
  const std::string run = std::to_string(++runs);
  std::optional<TraceCheck> trace = Trace();
  // Built from the outside in: strace with its options, the wrapper, the program, its arguments.
  // With neither tracing nor a kill point, strace and its "--" are left out.
  Arguments argv;
  if (trace) {
    trace->file = machine_.root() + "/launcher-" + run + ".trace";
    argv = {"strace"};
    const std::vector<std::string> options = TraceOptions(trace->file);
    argv.insert(argv.end(), options.begin(), options.end());
  } else if (!killAt_.empty()) {
    // The kill is done by strace itself, so it is needed even where tracing is off; its output is
    // thrown away and no check follows.
    argv = {"strace", "-f", "-q", "-o", "/dev/null"};
  }
  if (!killAt_.empty())
    argv.insert(argv.end(), {"-e", "inject=" + killAt_ + ":signal=KILL"});
  // Ends strace's own options, so nothing after it is read as one. Without strace it must not be
  // there, as it would stand in the program's place.
  if (!argv.empty())
    argv.push_back("--");
  argv.insert(argv.end(), wrapper_.begin(), wrapper_.end());
  argv.push_back(machine_.ProgramFolder() + "/orlix-manuals");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const std::string log = machine_.root() + "/launcher-" + run + ".log";
  return std::make_unique<LauncherRun>(display, std::make_unique<Process>(argv, environment, log),
                                       std::move(trace));
}

std::optional<TraceCheck> InstalledLauncher::Trace() const {
  if (!Traced())
    return std::nullopt;
  // Made afresh for each start, so the rules match the wrapper and environment of that moment.
  TraceCheck check;
  const std::string logFolder = fs::path(machine_.ProductLogPath()).parent_path().string();
  const std::string copyFolder = TempFolder() + "/ORLIX";
  check.rules.writable = {
      // The product log and the folders on its way that the launcher creates.
      machine_.ProductLogPath(),
      logFolder,
      fs::path(logFolder).parent_path().string(),
      // The temporary copy of a version file and its two folders.
      copyFolder + "/INITEMP/OSITEMP.OSI",
      copyFolder + "/INITEMP",
      copyFolder,
  };
  // The stand-in usage library writes its journal from inside the process;
  // a real usage library's files are that library's, not the launcher's.
  if (const std::optional<std::string> journal = Inherited("ORLIX_USAGE_JOURNAL"))
    check.rules.writable.push_back(fs::path(*journal).lexically_normal().string());
  check.rules.launcher = {machine_.ProgramFolder() + "/orlix-manuals"};
  check.rules.helpers = GioLaunchHelpers();
  if (!wrapper_.empty())
    check.rules.helpers.push_back(wrapper_.front());
  check.rules.programs = {DesktopPath("recorder")};
  return check;
}

bool InstalledLauncher::RunUnprivileged(std::string& reason) {
  // File modes already count for an ordinary user, so there is nothing to change.
  if (geteuid() != 0)
    return true;
  const std::string setpriv = "/usr/bin/setpriv";
  const std::vector<std::string> wrapper = {setpriv, "--reuid=65534", "--regid=65534",
                                            "--clear-groups", "--"};
  // Tried before anything is altered, so a false result leaves the wrapper and the machine as they
  // were. The user number in the command has to equal kNobody, to whom the folders are given
  // below.
  std::vector<std::string> probe = wrapper;
  probe.push_back("true");
  if (!RunTool(probe, ToolEnvironment()).ok) {
    reason = "running as root without setpriv to become another user";
    return false;
  }
  // Replaces whatever StartThrough has set, so call this first; a command added afterwards is put
  // in front and runs before the privileges are dropped.
  wrapper_ = wrapper;
  std::error_code error;
  // Every folder of the machine reachable, as on an installed machine.
  fs::permissions(machine_.root(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
  for (auto it = fs::recursive_directory_iterator(machine_.root(), error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    // is_directory follows links, so without the second test the link to the system's MIME folder
    // would have its target's mode changed.
    if (it->is_directory(error) && !it->is_symlink(error))
      fs::permissions(it->path(), fs::perms::others_read | fs::perms::others_exec,
                      fs::perm_options::add, error);
  }
  // What a packager and a user session provide: a shared product log folder,
  // the user's own temporary folder and desktop.
  const std::string logFolder = fs::path(machine_.ProductLogPath()).parent_path().string();
  test::MakeFolders(logFolder);
  // World-writable with the sticky bit, like /tmp: any user may create the log, but may not remove
  // another user's files.
  chmod(logFolder.c_str(), 01777);
  Chown(machine_.root() + "/tmp");
  // The recorder is executable for its owner alone, so the new user can run it only after becoming
  // its owner. The iterator lists the contents but not the folder itself, which is why that
  // follows separately.
  for (auto it = fs::recursive_directory_iterator(DesktopPath(""), error);
       it != fs::recursive_directory_iterator(); it.increment(error))
    Chown(it->path().string());
  Chown(DesktopPath(""));
  // Private again: Qt and the launcher use it only when it is.
  fs::permissions(TempFolder(), fs::perms::owner_all, error);
  return true;
}

std::vector<Arguments> InstalledLauncher::Launches() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(DesktopPath("records"), error)) {
    if (entry.path().extension() != ".part")
      names.push_back(entry.path().string());
  }
  // A directory is listed in no particular order. The nanosecond counts in the names have equally
  // many digits, so sorting them as text sorts them by time.
  std::sort(names.begin(), names.end());
  std::vector<Arguments> launches;
  for (const std::string& name : names) {
    const std::string text = test::ReadWholeFile(name);
    Arguments fields;
    std::size_t start = 0;
    // A field is kept only when its NUL is found. In "pdf\0/m/A.pdf\0" the NULs are at 3 and 12,
    // giving two fields; the search from 13, the end, finds none and stops. Empty arguments
    // survive as empty fields.
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
      fields.push_back(text.substr(start, end - start));
    launches.push_back(fields);
  }
  return launches;
}

bool InstalledLauncher::WaitForLaunches(std::size_t count) const {
  // Reads the records again at each poll and accepts more than asked for, so a test that expects
  // no further launch has to look at the size of Launches itself.
  return WaitUntil([&] { return Launches().size() >= count; });
}

std::string InstalledLauncher::Opened(std::size_t n) const {
  // n counts from zero, so Opened(0) waits for one launch. That wait also makes the index below
  // valid.
  if (!WaitForLaunches(n + 1))
    return {};
  const Arguments launch = Launches()[n];
  // A launch recorded without an address has one field and gives an empty string, the same answer
  // as no launch at all.
  return launch.size() >= 2 ? launch[1] : std::string();
}

}  // namespace orlix::e2e
