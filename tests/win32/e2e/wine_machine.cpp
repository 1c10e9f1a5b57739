/*
 * Makes the Windows machine that the end-to-end tests run on and drives programs in it. The first
 * WinePrefix::Get() starts an X display, boots a Wine prefix, keeps a wineserver running,
 * registers the recorder and stages one installation; later callers share that prefix until the
 * run ends. Each WineLauncher then clears what the test before it left and copies the staged
 * installation in. Products are collected in memory and reach the registry when Start() or
 * WriteRegistry() writes them. What the programs did comes back through two journal files, whose
 * paths travel in the environment.
 */
#include "win32/e2e/wine_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/text.h"
#include "e2e/launcher_layout.h"
#include "fixtures/usage_journal.h"

namespace orlix::e2e::wine {

namespace fs = std::filesystem;

namespace {

// Relative to the Program Files folder. ManualBase() is the parent of this folder, so the two must
// change together.
constexpr std::string_view kInstallFolder = "Orlix Software/Orlix Manual/Launcher";
constexpr std::string_view kProductsKey =
    R"(HKEY_LOCAL_MACHINE\SOFTWARE\ORLIX\ORLIX Manual Launcher)";
// Where a 64-bit Windows keeps the 32-bit view's key, as the 64-bit view
// reaches it.
constexpr std::string_view kProductsKey32 = R"(HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\ORLIX)";
constexpr std::string_view kProgramName = "orlix-manuals.exe";
// Relative to the build folder, like the doubles below. This copy is checked for presence and
// bitness; the one that runs is the installed copy at ProgramFile().
constexpr std::string_view kBuiltProgram = "src/platform/win32/orlix-manuals.exe";
// Debian's loaders: `wine` is the 32-bit one once wine32 is installed, and it
// starts a 64-bit program through start.exe as another process (whose
// windows then carry another process id); Wine's own tools started by it are
// its 32-bit forms.
constexpr std::string_view kLoader32 = "/usr/lib/wine/wine";
constexpr std::string_view kLoader64 = "/usr/lib/wine/wine64";
constexpr std::string_view kRecorder = "tests/win32/e2e/recorder.exe";
constexpr std::string_view kUsageLibrary = "tests/win32/e2e/UTALLY7.dll";
constexpr std::string_view kProbe = "tests/win32/e2e/probe.exe";
// Making a prefix takes 12 to 16 s here; a slow machine gets room.
constexpr std::chrono::milliseconds kPrefixDeadline = 180s;

std::string PathVariable() {
  return "PATH=" + Inherited("PATH").value_or("/usr/bin:/bin");
}

// Lays changes over an environment in order, so the last change to a name wins. "LANG=x" replaces
// or adds LANG, "LANG=" sets it to nothing, and a bare "LANG" removes it.
void Apply(Environment& environment, const Environment& changes) {
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    // Whole names are compared, so a change to LANG leaves an entry such as LANGUAGE=en alone.
    std::erase_if(environment, [&](const std::string& entry) {
      return entry.substr(0, entry.find('=')) == name;
    });
    if (change.find('=') != std::string::npos)
      environment.push_back(change);
  }
}

// A value or key name inside a .reg file's quotes.
std::string RegistryQuoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // A .reg file reads a backslash as an escape inside quotes, so C:\a has to be written as
    // "C:\\a" and an inner quote as \".
    if (c == '\\' || c == '"')
      quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The class and protocol keys that send PDF files and web addresses to the
// recorder, replacing what the new prefix had there (Wine's browser); and no
// crash dialog, which would keep a crashed program waiting for a click.
std::string PrefixSettings(const std::string& recorder) {
  // The default value of a command key. For Z:\b\recorder.exe and "pdf" the line is
  // @="\"Z:\\b\\recorder.exe\" pdf \"%1\"": the inner quotes keep paths with spaces in one piece,
  // and the shell puts the file or address in place of %1. The kind comes back as the first field
  // of a launch.
  const auto command = [&](std::string_view kind) {
    return "@=" + RegistryQuoted("\"" + recorder + "\" " + std::string(kind) + " \"%1\"") + "\n";
  };
  // Entries are applied from top to bottom. Each "[-key]" deletes a key with its subkeys and so
  // has to stand before the lines that build it anew.
  std::string text = "[HKEY_CLASSES_ROOT\\.pdf]\n@=\"OrlixRecorder.pdf\"\n";
  text += "[-HKEY_CLASSES_ROOT\\OrlixRecorder.pdf]\n";
  text += "[HKEY_CLASSES_ROOT\\OrlixRecorder.pdf\\shell\\open\\command]\n" + command("pdf");
  for (const std::string_view protocol : {"http", "https"}) {
    const std::string key = "HKEY_CLASSES_ROOT\\" + std::string(protocol);
    text += "[-" + key + "]\n";
    // The empty "URL Protocol" value is what marks a class as a protocol handler; without it the
    // shell would not take the key for http or https addresses.
    text += "[" + key + "]\n@=\"URL:" + std::string(protocol) + "\"\n\"URL Protocol\"=\"\"\n";
    text += "[" + key + "\\shell\\open\\command]\n" + command("web");
  }
  text += "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n\"ShowCrashDialog\"=dword:00000000\n";
  return text;
}

// The launcher's texts in Arabic, as character references.
constexpr std::string_view kArabicTexts = R"(<?xml version="1.0" encoding="UTF-8"?>
<Texts>
  <STR0><AR>&#x0645;&#x0648;&#x0627;&#x0641;&#x0642;</AR></STR0>
  <STR1><AR>&#x0625;&#x0644;&#x063a;&#x0627;&#x0621;</AR></STR1>
  <STR2><AR>&#x0623;&#x062f;&#x0644;&#x0629; ORLIX</AR></STR2>
  <STR3><AR>&#x0623;&#x062f;&#x0644;&#x0629; &#x0645;&#x0646;&#x062a;&#x062c;&#x0643;</AR></STR3>
  <STR4><AR>&#x0627;&#x062e;&#x062a;&#x0631; &#x0627;&#x0644;&#x0645;&#x0646;&#x062a;&#x062c;</AR></STR4>
  <STR5><AR>&#x062f;&#x0644;&#x064a;&#x0644; &#x0627;&#x0644;&#x062a;&#x0634;&#x063a;&#x064a;&#x0644;</AR></STR5>
  <STR6><AR>&#x062f;&#x0644;&#x064a;&#x0644; &#x0627;&#x0644;&#x0645;&#x0633;&#x062a;&#x062e;&#x062f;&#x0645;</AR></STR6>
</Texts>
)";

// The one owner of the prefix, shared by Get() and End(). Being a local static, it is ready
// whenever it is first asked for, whatever the order of static initialisation.
std::unique_ptr<WinePrefix>& Instance() {
  static std::unique_ptr<WinePrefix> instance;
  return instance;
}

// The run's prefix goes with the run.
class PrefixEnvironment : public testing::Environment {
 public:
  // GoogleTest calls this after the last test, while the process is still whole, so the prefix's
  // destructor can still start "wineserver -k". Left to static destruction, that would run during
  // exit.
  void TearDown() override { WinePrefix::End(); }
};
// Registration has to happen before RUN_ALL_TESTS, which a static initialiser ensures. GoogleTest
// owns and deletes the object, so the pointer is never used.
[[maybe_unused]] testing::Environment* const kPrefixEnvironment =
    testing::AddGlobalTestEnvironment(new PrefixEnvironment);

// IMAGE_FILE_MACHINE_I386 in the file's PE header.
bool IsPe32(const std::string& path) {
  // The headers stand at the start of the file, so one block is enough. A file that can't be
  // opened leaves no bytes and is answered with false below.
  std::string bytes(4096, '\0');
  std::ifstream file(path, std::ios::binary);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0)
    return false;
  // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended, which would
  // spoil the values put together below.
  const auto byte = [&](std::size_t at) {
    return at < bytes.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]))
                             : 0u;
  };
  // The last four bytes of the 0x40-byte DOS header hold the PE header's offset, lowest byte
  // first: 80 00 00 00 gives 0x80.
  const std::size_t header =
      byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 | static_cast<std::size_t>(byte(0x3F)) << 24;
  // The explicit length keeps the signature's two zero bytes, at which a plain literal would end.
  // The machine field follows the signature, so the bytes 4C 01 give 0x14C.
  return bytes.compare(header, 4, std::string("PE\0\0", 4)) == 0 &&
         (byte(header + 4) | byte(header + 5) << 8) == 0x14C;
}

// The loader for a program: the 32-bit one for a 32-bit program, else the
// 64-bit one, so that Wine's tools ("reg") are the 64-bit ones, as a 64-bit
// Windows runs them from a command prompt.
std::string LoaderFor(const std::string& program) {
  // A bare name such as "reg" or "wineboot" is a Wine tool and not a path to open, so it goes to
  // the 64-bit loader without a look at any file.
  const bool pe32 = program.find('/') != std::string::npos && IsPe32(program);
  const std::string_view loader = pe32 ? kLoader32 : kLoader64;
  // Where the loader is not at that path, "wine" is left to be found through PATH.
  return fs::exists(loader) ? std::string(loader) : std::string("wine");
}

// Keeps empty fields, so positions stay fixed: "a||b" gives "a", "" and "b", and an empty line
// gives one empty field.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string::npos)
      return fields;
    start = end + 1;
  }
}

}  // namespace

std::string WindowsBuild::Folder() {
  // The 32-bit build's run names its folder; the 64-bit one is the default.
  return Inherited("ORLIX_WINDOWS_BUILD_DIR").value_or(ORLIX_WINDOWS_BUILD_DIR);
}

std::string WindowsBuild::File(std::string_view relative) {
  return Folder() + "/" + std::string(relative);
}

// Read once and kept for the process. A program that is not there yet counts as 64-bit, so the
// first call should come after the build.
bool WindowsBuild::Is32Bit() {
  static const bool pe32 = IsPe32(File(kBuiltProgram));
  return pe32;
}

// Names the first double that is missing, or returns an empty string when all are there. The
// fixtures use the text as their reason to skip.
std::string WindowsBuild::MissingDoubles() {
  for (const std::string_view file : {kRecorder, kUsageLibrary, kProbe}) {
    if (!fs::exists(File(file)))
      return "the windows preset has not built " + File(file) +
             " (cmake --preset windows && cmake --build --preset windows)";
  }
  return {};
}

std::string WindowsBuild::MissingProgram() {
  const std::string doubles = MissingDoubles();
  if (!doubles.empty())
    return doubles;
  if (!fs::exists(File(kBuiltProgram)))
    return "the windows preset has not built " + File(kBuiltProgram) + " yet";
  return {};
}

std::string WindowsBuild::Probe() {
  return File(kProbe);
}

std::string WindowsBuild::UsageLibrary() {
  return File(kUsageLibrary);
}

// A prefix that could not be made is kept as well, so later tests get its error at once and don't
// each wait through another boot.
WinePrefix& WinePrefix::Get() {
  if (!Instance())
    Instance() = std::make_unique<WinePrefix>();
  return *Instance();
}

void WinePrefix::End() {
  Instance().reset();
}

WinePrefix::WinePrefix() {
  if (!Make() && error_.empty())
    error_ = "the Wine prefix could not be made";
}

WinePrefix::~WinePrefix() {
  // The server is set once wineboot has succeeded, so a prefix that failed before that has nothing
  // to end here.
  if (server_) {
    // Every Wine process of the prefix ends with its server.
    (void)RunTool({"wineserver", "-k"}, WineEnvironment());
    server_->Stop();
  }
}

bool WinePrefix::Make() {
  // The display comes first because WineEnvironment() passes its name as DISPLAY to everything
  // started after it, wineboot included.
  display_ = std::make_unique<XDisplay>();
  if (!display_->ok()) {
    error_ = "Xvfb did not start: " + display_->ServerLog();
    return false;
  }
  test::MakeFolders(dir_ / "home");
  const std::unique_ptr<Process> boot = Start("wineboot", {"-i"}, {}, dir_ / "wineboot.log");
  // An empty result differs from 0 too, so a boot that gives no exit code counts as failed.
  if (boot->WaitForExit(kPrefixDeadline) != 0) {
    error_ = "wineboot failed: " + boot->Log();
    return false;
  }
  // The boot's server lingers; the suite's own takes over once it is gone.
  Process wait({"wineserver", "-w"}, WineEnvironment(), dir_ / "wineserver-wait.log");
  (void)wait.WaitForExit(kPrefixDeadline);
  // "-f" keeps the server in the foreground, so this Process really holds it; "-p" keeps it alive
  // while no program runs, so the tests don't each pay for a new server.
  server_ = std::make_unique<Process>(std::vector<std::string>{"wineserver", "-f", "-p"},
                                      WineEnvironment(), dir_ / "wineserver.log");

  // Debian's Wine does not find its own fonts.
  std::error_code error;
  const fs::path fonts = DriveC() + "/windows/Fonts";
  fs::create_directories(fonts, error);
  // With an error code passed, a missing folder gives an empty loop and not an exception, and a
  // font that can't be copied is passed over. Neither fails the prefix.
  for (const fs::directory_entry& font : fs::directory_iterator("/usr/share/wine/fonts", error)) {
    if (font.path().extension() == ".ttf")
      fs::copy_file(font.path(), fonts / font.path().filename(),
                    fs::copy_options::overwrite_existing, error);
  }

  // The prefix counts as made here, though no recorder is registered and nothing is staged.
  // WineLauncher's constructor therefore checks that the staged folder exists.
  if (!WindowsBuild::MissingDoubles().empty())
    return true;  // the cases that need them skip
  if (!ImportRegistry(PrefixSettings(WindowsPath(WindowsBuild::File(kRecorder))))) {
    error_ = "the recorder could not be registered";
    return false;
  }
  // Installing once into a staging folder lets each WineLauncher copy files instead of running
  // cmake again.
  const ToolResult install =
      RunTool({"cmake", "--install", WindowsBuild::Folder(), "--prefix", StagedInstallation()},
              {PathVariable()}, 120s);
  if (!install.ok) {
    error_ = "cmake --install of the windows preset failed: " + install.output;
    return false;
  }
  return true;
}

std::string WinePrefix::StagedInstallation() const {
  return dir_ / "staged";
}

std::string WinePrefix::DriveC() const {
  return dir_ / "prefix/drive_c";
}

// Takes an absolute path. A file below drive_c becomes C:\..., and anything else goes through
// Wine's Z: drive, which stands for the root: /tmp/a.pdf becomes Z:\tmp\a.pdf. The slash at the
// end of driveC keeps a sibling such as drive_c2 from matching.
std::string WinePrefix::WindowsPath(const std::string& linuxPath) const {
  const std::string driveC = DriveC() + "/";
  std::string path =
      linuxPath.starts_with(driveC) ? "C:/" + linuxPath.substr(driveC.size()) : "Z:" + linuxPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The changes are applied last, so a caller can override any of the prefix's own settings.
Environment WinePrefix::WineEnvironment(const Environment& changes) const {
  Environment environment = {
      PathVariable(),
      "HOME=" + (dir_ / "home"),
      "WINEPREFIX=" + (dir_ / "prefix"),
      "WINEARCH=win64",
      "WINEDEBUG=-all",
      // No Mono prompt, and no menu entries or file types written into the home.
      "WINEDLLOVERRIDES=mscoree=;winemenubuilder.exe=d",
      "DISPLAY=" + (display_ ? display_->name() : std::string()),
  };
  Apply(environment, changes);
  return environment;
}

std::unique_ptr<Process> WinePrefix::Start(const std::string& program, const Arguments& arguments,
                                           const Environment& changes,
                                           const std::string& logPath) const {
  std::vector<std::string> argv = {LoaderFor(program), program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // A file, never a pipe: Wine's helper processes inherit the output and
  // live on for seconds.
  return std::make_unique<Process>(argv, WineEnvironment(changes), logPath);
}

std::optional<int> WinePrefix::Run(const std::string& program, const Arguments& arguments,
                                   const Environment& changes) const {
  // Static, so the number goes on across tests and each run keeps a log of its own.
  static int runs = 0;
  const std::unique_ptr<Process> run =
      Start(program, arguments, changes, dir_ / ("run-" + std::to_string(++runs) + ".log"));
  return run->WaitForExit(60s);
}

bool WinePrefix::ImportRegistry(std::string_view text) const {
  static int imports = 0;
  // UTF-16 with its byte-order mark: the form that carries any name.
  std::string body = "Windows Registry Editor Version 5.00\r\n\r\n";
  // Callers write plain "\n" line ends; .reg files get "\r\n".
  for (const char c : text) {
    if (c == '\n')
      body += '\r';
    body += c;
  }
  const std::u16string wide = Utf8ToUtf16(body);
  std::string bytes = "\xFF\xFE";
  // Low byte first, to agree with the FF FE mark above: U+00F1 is written as F1 00.
  for (const char16_t unit : wide) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  const std::string file = dir_ / ("import-" + std::to_string(++imports) + ".reg");
  test::WriteFile(file, bytes);
  // "/reg:64" imports into the 64-bit view, where SOFTWARE is not redirected. Keys of the 32-bit
  // view are therefore named in full, through WOW6432Node.
  return Run("reg", {"import", WindowsPath(file), "/reg:64"}) == 0;
}

// The first WineLauncher of a run makes the shared prefix here. Both journals lie in this object's
// own folder, apart from those of other tests.
WineLauncher::WineLauncher()
    : prefix_(WinePrefix::Get()),
      recorderJournal_(dir_ / "launches.txt"),
      usageJournal_(dir_ / "usage-journal.txt") {
  // Nothing is installed into a prefix that failed; the fixtures check prefix().ok() before they
  // go on.
  if (!prefix_.ok())
    return;
  std::error_code error;
  const fs::path programFiles = ProgramFilesFolder();
  // Manuals lie below "Orlix Software" and the product log below ProgramData/ORLIX, so these two
  // removals clear both along with the old program.
  fs::remove_all(programFiles / "Orlix Software", error);
  fs::remove_all(prefix_.DriveC() + "/ProgramData/ORLIX", error);
  const fs::path staged = fs::path(prefix_.StagedInstallation()) / "Orlix Software";
  if (fs::exists(staged, error))
    fs::copy(staged, programFiles / "Orlix Software", fs::copy_options::recursive, error);
  // ASSERT_ macros return from the function and do not compile in a constructor, so a failure is
  // noted and construction goes on.
  EXPECT_FALSE(error) << "could not install the launcher: " << error.message();
  test::WriteFile(ProgramFolder() + "/LOCALIZE.XML", kLocalizeXml);
}

WineLauncher::~WineLauncher() = default;

std::string WineLauncher::ProgramFilesFolder() const {
  // Where the maker's installers put a 32-bit program on 64-bit Windows.
  return prefix_.DriveC() + (WindowsBuild::Is32Bit() ? "/Program Files (x86)" : "/Program Files");
}

std::string WineLauncher::ProgramFolder() const {
  return ProgramFilesFolder() + "/" + std::string(kInstallFolder);
}

std::string WineLauncher::ProgramFile() const {
  return ProgramFolder() + "/" + std::string(kProgramName);
}

std::string WineLauncher::ManualBase() const {
  return ProgramFilesFolder() + "/Orlix Software/Orlix Manual";
}

std::string WineLauncher::ProductLogPath() const {
  return prefix_.DriveC() + "/ProgramData/ORLIX/ORLIX Manual Launcher/MODELLOG.TXT";
}

// Only notes the product. The registry changes with the next WriteRegistry(), so a product added
// after Start() waits for the next start.
void WineLauncher::RegisterProduct(std::string_view key) {
  products_.emplace_back(key);
}

void WineLauncher::RegisterProductIn32BitView(std::string_view key) {
  products32_.emplace_back(key);
}

// Both halves can be used alone: RegisterProduct() gives a product without manuals, Manuals()
// gives files that no registry key names.
void WineLauncher::Product(std::string_view key, const std::vector<std::string_view>& categories,
                           std::string_view language) {
  RegisterProduct(key);
  Manuals(key, categories, language);
}

void WineLauncher::Manuals(std::string_view key, const std::vector<std::string_view>& categories,
                           std::string_view language) {
  for (const std::string_view category : categories) {
    const std::string fileName = std::string(key) + "-" + std::string(category) + ".pdf";
    test::CatalogueFields fields;
    fields.deviceId = std::string(key);
    fields.language = std::string(language);
    fields.fileName = fileName;
    // For "A", "opeg" and "EN" this is A/opeg/EN, which then holds MANUINFO.XML and A-opeg.pdf.
    // ManualPath() builds the same layout and has to follow any change here.
    const std::string folder = ManualBase() + "/" + std::string(key) + "/" + std::string(category) +
                               "/" + std::string(language);
    test::WriteFile(folder + "/MANUINFO.XML", test::CatalogueXml(fields));
    test::WriteFile(folder + "/" + fileName, "%PDF-1.4\n%%EOF\n");
  }
}

// Gives the Windows form, as that is what the recorder is handed and the tests compare with. The
// file need not exist.
std::string WineLauncher::ManualPath(std::string_view key, std::string_view category,
                                     std::string_view language) const {
  return prefix_.WindowsPath(ManualBase() + "/" + std::string(key) + "/" + std::string(category) +
                             "/" + std::string(language) + "/" + std::string(key) + "-" +
                             std::string(category) + ".pdf");
}

void WineLauncher::WriteProductLog(std::string_view content) const {
  test::WriteFile(ProductLogPath(), content);
}

// Tells a log that was never written (no value) from one that is empty.
std::optional<std::string> WineLauncher::ProductLog() const {
  if (!fs::exists(ProductLogPath()))
    return std::nullopt;
  return test::ReadWholeFile(ProductLogPath());
}

// Overwrites the texts the constructor wrote. These hold Arabic alone, so the test has to start
// the program in that language.
void WineLauncher::InstallArabicTexts() const {
  test::WriteFile(ProgramFolder() + "/LOCALIZE.XML", kArabicTexts);
}

// The probe writes the rights to a file because Run() passes back nothing but an exit code. On
// failure the answer is a word that can't equal a hexadecimal value.
std::string WineLauncher::EveryonesRights(const std::string& linuxPath) const {
  const std::string answer = dir_ / "access.txt";
  const std::optional<int> exit =
      prefix_.Run(WindowsBuild::Probe(),
                  {"access", prefix_.WindowsPath(linuxPath), prefix_.WindowsPath(answer)});
  return exit == 0 ? test::ReadWholeFile(answer) : std::string("unreadable");
}

void WineLauncher::InstallUsageLibrary() const {
  std::error_code error;
  fs::copy_file(WindowsBuild::UsageLibrary(), ProgramFolder() + "/UTALLY7.dll",
                fs::copy_options::overwrite_existing, error);
  EXPECT_FALSE(error) << "could not install UTALLY7.dll: " << error.message();
}

std::vector<std::string> WineLauncher::UsageJournal() const {
  return test::ReadJournal(usageJournal_);
}

// Settings that prefix_.Start() lays over WineEnvironment(). LC_ALL overrides LANG and the other
// LC_ variables, and the journals are given as Windows paths because Windows programs write them.
Environment WineLauncher::TestEnvironment(std::string_view locale,
                                          const Environment& changes) const {
  Environment environment = {
      "LANG=" + std::string(locale),
      "LC_ALL=" + std::string(locale),
      "ORLIX_RECORDER_JOURNAL=" + prefix_.WindowsPath(recorderJournal_),
      "ORLIX_USAGE_JOURNAL=" + prefix_.WindowsPath(usageJournal_),
  };
  Apply(environment, changes);
  return environment;
}

void WineLauncher::WriteRegistry() const {
  // The products key as this test made it, whatever an earlier test left.
  std::string registry = "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\ORLIX]\n";
  registry += "[-" + std::string(kProductsKey32) + "]\n";
  for (const std::string& key : products_)
    registry += "[" + std::string(kProductsKey) + "\\" + key + "]\n";
  for (const std::string& key : products32_)
    registry += "[" + std::string(kProductsKey32) + "\\ORLIX Manual Launcher\\" + key + "]\n";
  EXPECT_TRUE(prefix_.ImportRegistry(registry)) << "the products could not be registered";
}

std::unique_ptr<Process> WineLauncher::Start(const Arguments& arguments, std::string_view locale,
                                             const Environment& changes) {
  // Written at each start, so a second start in one test also finds the registry as the test
  // registered it.
  WriteRegistry();
  return prefix_.Start(ProgramFile(), arguments, TestEnvironment(locale, changes),
                       dir_ / ("launcher-" + std::to_string(++runs_) + ".log"));
}

std::optional<int> WineLauncher::Close(Process& launcher, const WindowId& window) const {
  // Escape goes to the window with the keyboard, so it is sent only once the focus is there. If
  // the window can't take it, the program's end is still awaited, and its exit code tells the
  // caller how it ended.
  if (display().Focus(window)) {
    EXPECT_TRUE(display().Keys({"Escape"}));
  }
  return launcher.WaitForExit();
}

std::vector<Arguments> WineLauncher::Launches() const {
  std::vector<Arguments> launches;
  std::istringstream in(test::ReadWholeFile(recorderJournal_));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty())
      launches.push_back(Split(line, '|'));
  }
  return launches;
}

bool WineLauncher::WaitForLaunches(std::size_t count) const {
  // At least count, not exactly: surplus launches go unnoticed here, so a test that forbids them
  // also checks the size of Launches().
  return WaitUntil([&] { return Launches().size() >= count; });
}

// Counts from 0, so launch n needs n + 1 lines in the journal. If it doesn't come in time, or has
// no second field, the result is empty and the test's comparison with a path fails.
std::string WineLauncher::Opened(std::size_t n) const {
  if (!WaitForLaunches(n + 1))
    return {};
  const Arguments launch = Launches()[n];
  return launch.size() < 2 ? std::string() : launch[1];
}

}  // namespace orlix::e2e::wine
