// The installation into a fake root, as a desktop sees it: the program in
// its folder below opt, the desktop entry, icons, AppStream metadata, manual
// page and command in the system's usr, each file accepted by its validator,
// and the launcher started the way a start menu starts it, through the
// desktop entry's Exec line and the PATH.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/language.h"
#include "catalogue/localized_texts.h"
#include "e2e/process.h"
#include "e2e/x_display.h"
#include "fixtures/fake_machine.h"
#include "fixtures/usage_journal.h"
#include "version/about_dlg.h"
#include "version/version_checker.h"

namespace orlix::e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;

constexpr std::string_view kDesktopId = "com.orlix.ManualLauncher";

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const std::string& path) {
  std::map<std::string, std::string> keys;
  std::ifstream in(path);
  bool inEntry = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("["))
      inEntry = line == "[Desktop Entry]";
    const std::size_t equals = line.find('=');
    if (inEntry && !line.starts_with("#") && equals != std::string::npos)
      keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// What a command wrote to its output and errors, and whether it succeeded.
ToolResult Shell(const std::string& command, const Environment& extra = {}) {
  Environment environment = {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin"),
                             "LC_ALL=C.UTF-8"};
  environment.insert(environment.end(), extra.begin(), extra.end());
  return RunTool({"/bin/sh", "-c", command + " 2>&1"}, environment, std::chrono::seconds(120));
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake machine's stand-in for the program: cmake takes a file whose
    // time is within a second of the build's for the same and leaves it.
    fs::remove(machine_.ProgramFolder() + "/orlix-manuals");
    const ToolResult install =
        Shell("cmake --install " + Quoted(ORLIX_INSTALL_BUILD_DIR), {"DESTDIR=" + machine_.root()});
    ASSERT_TRUE(install.ok) << install.output;
  }

  [[nodiscard]] std::string Root(std::string_view relative) const {
    return machine_.root() + "/" + std::string(relative);
  }
  [[nodiscard]] std::string EntryPath() const {
    return Root("usr/share/applications/" + std::string(kDesktopId) + ".desktop");
  }

  test::FakeMachine machine_;
};

TEST_F(InstallationTest, LaysOutTheProgramBelowOptAndTheDesktopFilesBelowUsr) {
  const std::string program = machine_.ProgramFolder() + "/orlix-manuals";
  const std::string id(kDesktopId);
  std::vector<std::string> files = {
      program,
      machine_.ProgramFolder() + "/orlix-qt-host.so",
      machine_.ProgramFolder() + "/LOCALIZE.XML",
      machine_.ProgramFolder() + "/VERINFO.OSI",
      EntryPath(),
      Root("usr/share/metainfo/" + id + ".metainfo.xml"),
      Root("usr/share/icons/hicolor/scalable/apps/" + id + ".svg"),
      Root("usr/share/man/man1/orlix-manuals.1.gz"),
      Root("usr/share/doc/orlix-manuals/copyright"),
      Root("usr/share/doc/orlix-manuals/changelog.gz"),
  };
  for (const char* size : {"16", "24", "32", "48", "64", "96", "128", "256"})
    files.push_back(
        Root("usr/share/icons/hicolor/" + std::string(size) + "x" + size + "/apps/" + id + ".png"));
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_GT(fs::file_size(file), 0u);
  }
  // The command is a link that holds inside the root it was installed into.
  const std::string command = Root("usr/bin/orlix-manuals");
  ASSERT_TRUE(fs::is_symlink(command));
  EXPECT_TRUE(fs::read_symlink(command).is_relative());
  EXPECT_EQ(fs::canonical(command), fs::canonical(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);
}

// The installed texts and version, read as the launcher reads them.
TEST_F(InstallationTest, InstalledTextsCarryEveryLanguageAndTheVersion) {
  for (const std::string_view code : kLanguageList) {
    SCOPED_TRACE(code);
    const std::vector<std::string> texts = LoadLocalizedTexts(machine_.services(), code);
    for (int n = 0; n < kLocalizedTextCount; ++n)
      EXPECT_FALSE(texts[static_cast<std::size_t>(n)].empty()) << "text " << n;
  }
  EXPECT_EQ(LoadLocalizedTexts(machine_.services(), "JA")[2], "ORLIX マニュアル");
  EXPECT_EQ(GetLauncherVersion(machine_.services()), ORLIX_INSTALL_VERSION);
}

// Whether this distribution's desktop-file-validate knows the key
// SingleMainWindow of the desktop entry format 1.5.
bool ValidatorKnowsSingleMainWindow(const std::string& folder) {
  const std::string probe = folder + "/probe.desktop";
  std::ofstream(probe) << "[Desktop Entry]\nType=Application\nName=Probe\nExec=true\n"
                          "SingleMainWindow=true\n";
  return Shell("desktop-file-validate " + Quoted(probe)).ok;
}

TEST_F(InstallationTest, DesktopFilesPassTheirValidators) {
  const ToolResult entry = Shell("desktop-file-validate " + Quoted(EntryPath()));
  EXPECT_TRUE(entry.ok) << entry.output;
  EXPECT_EQ(entry.output, "");

  const ToolResult metainfo =
      Shell("appstreamcli validate --pedantic --no-net " +
            Quoted(Root("usr/share/metainfo/" + std::string(kDesktopId) + ".metainfo.xml")));
  EXPECT_TRUE(metainfo.ok) << metainfo.output;

  const ToolResult manual = Shell("zcat " + Quoted(Root("usr/share/man/man1/orlix-manuals.1.gz")) +
                                  " | groff -man -Tutf8 -ww -z");
  EXPECT_TRUE(manual.ok);
  EXPECT_EQ(manual.output, "");

  const std::map<std::string, std::string> keys = DesktopEntry(EntryPath());
  EXPECT_EQ(keys.at("Exec"), "orlix-manuals /FR STARTMENU");
  EXPECT_EQ(keys.at("Icon"), kDesktopId);
  EXPECT_EQ(keys.at("Categories"), "Utility;Documentation;Qt;");
  EXPECT_EQ(keys.at("StartupNotify"), "true");
  EXPECT_EQ(keys.at("X-GNOME-SingleWindow"), "true");
  // The newer key wherever the validator takes it.
  if (ValidatorKnowsSingleMainWindow(machine_.root()))
    EXPECT_EQ(keys.at("SingleMainWindow"), "true");
  else
    EXPECT_EQ(keys.count("SingleMainWindow"), 0u);
  EXPECT_EQ(keys.at("StartupWMClass"), kDesktopId);
}

// The name and the summary in the languages of the launcher's texts, as the
// window's title (text 2) has them.
TEST_F(InstallationTest, DesktopFilesNameTheLauncherInItsLanguages) {
  const std::map<std::string, std::string> keys = DesktopEntry(EntryPath());
  const std::string metainfo = [&] {
    std::ifstream in(Root("usr/share/metainfo/" + std::string(kDesktopId) + ".metainfo.xml"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  struct Language {
    std::string code;
    std::string name;
  };
  const Language languages[] = {
      {"fr", "Manuels ORLIX"},
      {"de", "ORLIX-Handbücher"},
      {"ja", "ORLIX マニュアル"},
      {"ar", "أدلة ORLIX"},
  };
  for (const Language& language : languages) {
    SCOPED_TRACE(language.code);
    EXPECT_EQ(keys.at("Name[" + language.code + "]"), language.name);
    EXPECT_FALSE(keys.at("Comment[" + language.code + "]").empty());
    EXPECT_FALSE(keys.at("GenericName[" + language.code + "]").empty());
    EXPECT_NE(
        metainfo.find("<name xml:lang=\"" + language.code + "\">" + language.name + "</name>"),
        std::string::npos);
    EXPECT_NE(metainfo.find("<summary xml:lang=\"" + language.code + "\">"), std::string::npos);
  }
  EXPECT_NE(metainfo.find("<url type=\"homepage\">https://"), std::string::npos);
  EXPECT_NE(metainfo.find("<screenshot type=\"default\">"), std::string::npos);
}

// The maker as the version dialog names it in its copyright notice, in the
// metadata, the package's copyright file and its changelog's signature.
TEST_F(InstallationTest, DesktopFilesNameTheMakerAsTheVersionDialogDoes) {
  const std::string notice = BuildVersionText("1", "", std::nullopt, "");
  const std::string prefix = "Copyright (C) ";
  const std::size_t from = notice.find(prefix);
  ASSERT_NE(from, std::string::npos) << notice;
  const std::size_t to = notice.find('.', from);
  const std::string maker = notice.substr(from + prefix.size(), to - from - prefix.size());
  ASSERT_EQ(maker, "ORLIX Corporation");

  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string metainfo =
      read(Root("usr/share/metainfo/" + std::string(kDesktopId) + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<developer_name>" + maker + "</developer_name>"), std::string::npos);
  const std::string copyright = read(Root("usr/share/doc/orlix-manuals/copyright"));
  EXPECT_NE(copyright.find("\nUpstream-Contact: " + maker + " <"), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("\nCopyright: 2026 " + maker + "\n"), std::string::npos) << copyright;
  const ToolResult changelog =
      Shell("zcat " + Quoted(Root("usr/share/doc/orlix-manuals/changelog.gz")));
  ASSERT_TRUE(changelog.ok) << changelog.output;
  EXPECT_NE(changelog.output.find("\n -- " + maker + " <"), std::string::npos) << changelog.output;
}

// What the installed command wrote on each stream, and its exit status.
struct CommandRun {
  std::string output;
  std::string errors;
  std::string status;
};

class CommandLineTest : public InstallationTest {
 protected:
  // The command on the root's PATH with `arguments`, no display and no
  // desktop; its output goes to `output` when given.
  CommandRun Run(const std::vector<std::string>& arguments, const std::string& output = "") {
    const std::string outputPath = output.empty() ? Root("output") : output;
    const std::string errorsPath = Root("errors");
    Environment environment = {
        "PATH=" + Root("usr/bin"),
        "ORLIX_SYSROOT=" + machine_.root(),
        "QT_QPA_PLATFORM=xcb",
        "LANG=en_US.UTF-8",
        "HOME=" + Root("home"),
        "TMPDIR=" + Root("tmp"),
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "OUT=" + outputPath,
        "ERR=" + errorsPath,
    };
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const std::optional<std::string> value = Inherited(name))
        environment.push_back(std::string(name) + "=" + *value);
    }
    std::vector<std::string> argv = {"/bin/sh", "-c", "\"$@\" >\"$OUT\" 2>\"$ERR\"; echo $?", "sh",
                                     "orlix-manuals"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    CommandRun run;
    run.status = RunTool(argv, environment).output;
    run.output = output.empty() ? ReadAll(outputPath) : "";
    run.errors = ReadAll(errorsPath);
    return run;
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(CommandLineTest, HelpAndVersionAloneAnswerOnStandardOutputWithoutADisplay) {
  const std::string version = "orlix-manuals " ORLIX_INSTALL_VERSION "\n";
  struct Case {
    std::string argument;
    bool help;
  };
  const Case cases[] = {{"--help", true}, {"-h", true}, {"--version", false}, {"-V", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const CommandRun run = Run({c.argument});
    EXPECT_EQ(run.status, "0\n");
    EXPECT_EQ(run.errors, "");
    if (c.help) {
      EXPECT_TRUE(run.output.starts_with("Usage: orlix-manuals [/LA language]")) << run.output;
      for (const char* word : {"/FR", "/DRV", "--help", "--version"})
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
    } else {
      EXPECT_EQ(run.output, version);
    }
    // Output that can't be written is no success.
    EXPECT_EQ(Run({c.argument}, "/dev/full").status, "1\n");
  }
}

TEST_F(CommandLineTest, AnythingElseKeepsTheSwitchGrammar) {
  if (MarkerHeldOnThisMachine())
    GTEST_SKIP() << "another launcher runs on this machine";
  machine_.RegisterProduct("XP-100");
  for (const char* category : {"opeg", "useg"})
    machine_.AddCatalogue("XP-100", category, "EN");
  // Unknown switches and plain words before the first switch, so the
  // launcher starts as without them, and needs the display it lacks.
  const std::vector<std::string> cases[] = {
      {"--HELP"},
      {"-H"},
      {"-v"},
      {"--Version"},
      {"--help", "x"},
      {"-V", "-h"},
      {"/LA", "EN", "--version"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : ""));
    const CommandRun run = Run(arguments);
    EXPECT_EQ(run.status, "0\n");
    EXPECT_EQ(run.output, "");
    EXPECT_THAT(run.errors,
                ::testing::MatchesRegex("orlix-manuals: cannot open a display: [^\n]*\n"))
        << "status " << run.status;
  }
}

// Opening a manual counts how the launcher was started; the start menu's
// item is 10.
constexpr int kStartedFromStartMenu = 10;

TEST_F(InstallationTest, DesktopEntryStartsTheLauncherFromTheStartMenu) {
  if (MarkerHeldOnThisMachine())
    GTEST_SKIP() << "another launcher runs on this machine";
  XDisplay display;
  ASSERT_TRUE(display.ok()) << display.ServerLog();

  // French manuals for a French user: the window speaks the installed texts.
  machine_.RegisterProduct("XP-100");
  for (const char* category : {"opeg", "useg"}) {
    machine_.AddCatalogue("XP-100", category, "FR");
    machine_.AddManualFile("XP-100", category, "FR", "manual.pdf");
  }
  const test::UsageLogInstall usage(machine_);

  const std::map<std::string, std::string> keys = DesktopEntry(EntryPath());
  const std::vector<std::string> argv = Words(keys.at("Exec"));
  ASSERT_FALSE(argv.empty());
  // No desktop of this machine: no applications, no session bus, no portal.
  const std::string desktop = machine_.root() + "/desktop";
  for (const char* folder : {"home", "data", "config", "cache", "sysdata", "sysconfig"})
    test::MakeFolders(desktop + "/" + folder);
  test::MakeFolders(desktop + "/runtime");
  fs::permissions(desktop + "/runtime", fs::perms::owner_all);
  Environment environment = {
      // The command comes from the root's PATH only.
      "PATH=" + Root("usr/bin"),
      "ORLIX_SYSROOT=" + machine_.root(),
      "DISPLAY=" + display.name(),
      "QT_QPA_PLATFORM=xcb",
      "LANG=fr_FR.UTF-8",
      "HOME=" + desktop + "/home",
      "XDG_RUNTIME_DIR=" + desktop + "/runtime",
      "XDG_DATA_HOME=" + desktop + "/data",
      "XDG_CONFIG_HOME=" + desktop + "/config",
      "XDG_CACHE_HOME=" + desktop + "/cache",
      "XDG_DATA_DIRS=" + desktop + "/sysdata",
      "XDG_CONFIG_DIRS=" + desktop + "/sysconfig",
      "TMPDIR=" + machine_.root() + "/tmp",
      "DBUS_SESSION_BUS_ADDRESS=disabled:",
      "GIO_USE_VFS=local",
      "GIO_MODULE_DIR=" + desktop + "/no-gio-modules",
      "ORLIX_USAGE_JOURNAL=" + usage.journalPath(),
  };
  if (const std::optional<std::string> asan = Inherited("ASAN_OPTIONS")) {
    // libxkbcommon-x11 hands strndup counted names without a NUL.
    environment.push_back("ASAN_OPTIONS=" + *asan + ":strict_string_checks=0");
  }
  if (const std::optional<std::string> ubsan = Inherited("UBSAN_OPTIONS"))
    environment.push_back("UBSAN_OPTIONS=" + *ubsan);
  // Looked up as a desktop does, on the PATH of the launch: only the root's.
  std::vector<std::string> command = argv;
  command.front() = Root("usr/bin/" + argv.front());
  ASSERT_EQ(access(command.front().c_str(), X_OK), 0) << command.front();
  Process launcher(command, environment, machine_.root() + "/launcher.log");

  std::vector<WindowId> windows;
  ASSERT_TRUE(WaitUntil([&] {
    windows = display.VisibleWindowsOf(launcher.pid());
    return !windows.empty() || !launcher.Running();
  }));
  ASSERT_FALSE(windows.empty()) << "exit " << launcher.WaitForExit().value_or(-2) << ": "
                                << launcher.Log();

  // Its title is the installed French text, not the built-in English one.
  const ToolResult title =
      RunTool({"xprop", "-display", display.name(), "-id", windows.front(), "_NET_WM_NAME"},
              {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin")});
  ASSERT_TRUE(title.ok);
  EXPECT_NE(title.output.find("= \"Manuels ORLIX\""), std::string::npos) << title.output;

  // The window's class ties it to the desktop entry.
  const ToolResult wmClass =
      RunTool({"xprop", "-display", display.name(), "-id", windows.front(), "WM_CLASS"},
              {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin")});
  ASSERT_TRUE(wmClass.ok);
  EXPECT_NE(wmClass.output.find(", \"" + keys.at("StartupWMClass") + "\""), std::string::npos)
      << wmClass.output;

  // The first category button: 49 pixels high every 60 from y = 125, x
  // from 30 to 356.
  ASSERT_TRUE(display.MovePointer(windows.front(), 190, 149));
  ASSERT_TRUE(display.Click(1));
  // Nothing on this desktop opens a PDF: the launcher says so in French, and
  // counts the opening once the box is closed.
  std::vector<WindowId> boxes;
  ASSERT_TRUE(WaitUntil([&] {
    boxes = display.VisibleWindows("Ouvrir avec");
    return !boxes.empty() || !launcher.Running();
  })) << launcher.Log();
  ASSERT_FALSE(boxes.empty()) << launcher.Log();
  ASSERT_TRUE(display.Focus(boxes.front()));
  ASSERT_TRUE(display.Keys({"Return"}));
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<int> items = test::IncrementedItems(usage.Journal());
    return std::find(items.begin(), items.end(), kStartedFromStartMenu) != items.end();
  })) << launcher.Log();
  EXPECT_THAT(test::IncrementedItems(usage.Journal()), Contains(kStartedFromStartMenu));
  launcher.Stop();
}

}  // namespace
}  // namespace orlix::e2e
