#include "e2e/installed_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orlix::e2e {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLocalizeXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Texts>
  <STR0><EN>OK</EN><FR>OK</FR></STR0>
  <STR1><EN>Cancel</EN><FR>Annuler</FR></STR1>
  <STR2><EN>ORLIX Manuals</EN><FR>Manuels ORLIX</FR></STR2>
  <STR3><EN>Manuals of your product</EN><FR>Manuels de votre produit</FR></STR3>
  <STR4><EN>Select Product</EN><FR>Choisir le produit</FR></STR4>
  <STR5><EN>Operation Guide</EN><FR>Guide d'utilisation</FR></STR5>
  <STR6><EN>User's Guide</EN><FR>Manuel de l'utilisateur</FR></STR6>
  <STR7><EN>Network Guide</EN><FR>Guide réseau</FR></STR7>
  <STR8><EN>Administrator's Guide</EN><FR>Guide de l'administrateur</FR></STR8>
  <STR14><EN>No manual available.</EN><FR>Aucun manuel disponible.</FR></STR14>
</Texts>
)";

void Install(const std::string& from, const std::string& to) {
  // Beside and renamed over, so a file still mapped by a run is never
  // rewritten in place.
  const std::string partial = to + ".part";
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

}  // namespace

ClientPoint CategoryButton(int n) {
  // Buttons 49 pixels high every 60 from y = 125, x from 30 to 356.
  return {190, 125 + 60 * n + 24};
}

LauncherRun::LauncherRun(const XDisplay& display, std::unique_ptr<Process> process)
    : display_(display), process_(std::move(process)) {}

std::optional<WindowId> LauncherRun::WaitForWindow(std::string_view title) const {
  return display_.WaitForWindow(title);
}

std::optional<int> LauncherRun::Close(const WindowId& window) {
  if (display_.Focus(window)) {
    EXPECT_TRUE(display_.Keys({"Escape"}));
  }
  return process_->WaitForExit();
}

bool LauncherRun::EndsWithoutAWindow(std::string_view title) {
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
  fs::create_directory_symlink("/usr/share/mime", DesktopPath("sysdata/mime"), error);
  EXPECT_FALSE(error) << error.message();

  // One file per launch, complete before it gets its name; the names sort
  // in launch order.
  const std::string recorder = DesktopPath("recorder");
  EXPECT_EQ(recorder.find_first_of("\"`$\\' "), std::string::npos) << "unquotable " << recorder;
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

std::string InstalledLauncher::DesktopPath(std::string_view relative) const {
  return machine_.root() + "/desktop/" + std::string(relative);
}

void InstalledLauncher::WriteDesktopEntry(const std::string& name, const std::string& exec,
                                          const std::string& mimeTypes) const {
  test::WriteFile(DesktopPath("data/applications/" + name),
                  "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                      "\nMimeType=" + mimeTypes + "\nNoDisplay=true\n");
}

void InstalledLauncher::Manuals(std::string_view key,
                                const std::vector<std::string_view>& categories,
                                std::string_view language) {
  for (std::string_view category : categories) {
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
  return machine_.CategoryFolder(key, category, language) + "/" + std::string(key) + "-" +
         std::string(category) + ".pdf";
}

void InstalledLauncher::WriteProductLog(std::string_view content) const {
  test::WriteFile(machine_.ProductLogPath(), content);
}

std::optional<std::string> InstalledLauncher::ProductLog() const {
  if (!fs::exists(machine_.ProductLogPath()))
    return std::nullopt;
  return test::ReadWholeFile(machine_.ProductLogPath());
}

std::unique_ptr<LauncherRun> InstalledLauncher::Start(const XDisplay& display,
                                                      const Arguments& arguments,
                                                      std::string_view lang) const {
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
  Arguments argv = {machine_.ProgramFolder() + "/orlix-manuals"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  static int runs = 0;
  const std::string log = machine_.root() + "/launcher-" + std::to_string(++runs) + ".log";
  return std::make_unique<LauncherRun>(display, std::make_unique<Process>(argv, environment, log));
}

std::vector<Arguments> InstalledLauncher::Launches() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(DesktopPath("records"), error)) {
    if (entry.path().extension() != ".part")
      names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<Arguments> launches;
  for (const std::string& name : names) {
    const std::string text = test::ReadWholeFile(name);
    Arguments fields;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
      fields.push_back(text.substr(start, end - start));
    launches.push_back(fields);
  }
  return launches;
}

bool InstalledLauncher::WaitForLaunches(std::size_t count) const {
  return WaitUntil([&] { return Launches().size() >= count; });
}

std::string InstalledLauncher::Opened(std::size_t n) const {
  if (!WaitForLaunches(n + 1))
    return {};
  const Arguments launch = Launches()[n];
  return launch.size() >= 2 ? launch[1] : std::string();
}

bool MarkerHeldOnThisMachine() {
  // Abstract socket names show with a leading "@".
  std::ifstream sockets("/proc/net/unix");
  for (std::string line; std::getline(sockets, line);) {
    if (line.ends_with(" @Global\\ORLIX Manual Launcher"))
      return true;
  }
  return false;
}

}  // namespace orlix::e2e
