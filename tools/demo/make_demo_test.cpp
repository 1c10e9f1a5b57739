// The demo machine, written by the real tool into a temporary folder and read
// back through the launcher's own readers on the Linux services.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/language.h"
#include "catalogue/localized_texts.h"
#include "demo_texts.h"
#include "fixtures/fake_machine.h"
#include "platform/linux/linux_platform.h"
#include "startup/products.h"
#include "version/version_checker.h"

// Runs the built tool as a child process on a temporary folder, then checks the tree it leaves,
// partly through the launcher's readers and partly as raw bytes. The fixture writes a new machine
// for each of its tests, so one test may damage files without disturbing the next. The expected
// texts and language lists come from the tables the tool itself is built on, while product names,
// categories and versions are spelled out here and must follow any change to the tool's product
// table. The DemoTool tests do without the fixture and look at exit codes and at where the tool
// writes.
extern char** environ;

namespace orlix::demo {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::TempDir;

constexpr const char* kProgramFolder = "/opt/Orlix Software/Orlix Manual/Launcher";
constexpr const char* kManualBase = "/opt/Orlix Software/Orlix Manual/";
// The name as folders and the product log carry it. The display form, XP-100/200 Series, holds a
// slash, which no file name can.
constexpr const char* kXp = "XP-100__200 Series";

// The tool's exit status, or -1 when it did not end normally.
int RunTool(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {ORLIX_MAKE_DEMO};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of words, so words must not change between this loop and
  // the spawn.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns an error number instead of setting errno, so anything but 0 means that no
  // child was started.
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  // A child killed by a signal has no exit status. It yields -1, which no test can mistake for the
  // tool's own 0, 1 or 2.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// Every file below a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Folders are passed over, so an empty one, like a product's folder under etc, leaves no trace
    // in the snapshot, and neither do file modes.
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

class DemoMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunTool({root_}), 0);
    // The program stands in for the one `cmake --install` puts there.
    const std::string program = root_ + kProgramFolder + "/orlix-manuals";
    test::WriteFile(program, "");
    // The link and the tmp folder sit beside the machine, not in it, so a snapshot of root_
    // doesn't contain them.
    fs::create_symlink(program, dir_ / "self-exe");
    LinuxPlatformOptions options;
    options.sysroot = root_;
    options.programLink = dir_ / "self-exe";
    options.tmpDir = dir_ / "tmp";
    test::MakeFolders(options.tmpDir);
    platform_ = std::make_unique<LinuxPlatform>(options);
  }

  [[nodiscard]] const Services& services() const { return platform_->services(); }

  // The order matters: root_ is built from dir_, and platform_, declared last, is destroyed before
  // the folder it works on.
  TempDir dir_;
  const std::string root_ = dir_ / "machine";
  std::unique_ptr<LinuxPlatform> platform_;
};

// The three products in the demo's five languages, the XP series alone in
// every other language of the launcher.
TEST_F(DemoMachine, ListsTheXpSeriesInEveryLanguageOfTheLauncher) {
  // The comparison includes the order, which is sorted by name here, whereas the tool writes the
  // XP series first.
  const std::vector<std::string> all = {"PX-3000", "ScanMate S1", kXp};
  const std::vector<std::string> xpOnly = {kXp};
  for (const std::string_view language : kLanguageList) {
    SCOPED_TRACE(language);
    const bool demoLanguage =
        std::find(kLanguages.begin(), kLanguages.end(), language) != kLanguages.end();
    EXPECT_EQ(EnumerateProducts(services(), language), demoLanguage ? all : xpOnly);
  }
  // No product has a folder for this code, so the list is empty rather than falling back to
  // another language.
  EXPECT_TRUE(EnumerateProducts(services(), "XX").empty());
}

TEST_F(DemoMachine, EachProductOffersItsCategories) {
  struct Case {
    const char* product;
    const char* language;
    std::vector<std::string> keys;
    // The keys whose catalogue names a PDF that isn't on disk; each must be among keys too.
    std::vector<std::string> missingFiles;
  };
  // PX-3000 shows the language sets at work: cp_ginfo exists in English, French and German, so the
  // DE row has it and the JA row doesn't.
  const Case cases[] = {
      {kXp, "EN", {"opeg", "useg", "netg", "admg", "cp_online"}, {"cp_online"}},
      {kXp, "AR", {"opeg", "useg", "netg", "admg", "cp_online"}, {"cp_online"}},
      {kXp, "TH", {"opeg", "useg", "netg", "admg", "cp_online"}, {"cp_online"}},
      {kXp, "HE", {"opeg", "useg", "netg", "admg", "cp_online"}, {"cp_online"}},
      {"ScanMate S1", "JA", {"useg"}, {}},
      {"PX-3000", "DE", {"opeg", "useg", "cp_ginfo"}, {"useg"}},
      {"PX-3000", "JA", {"opeg", "useg"}, {"useg"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.product) + " " + row.language);
    ManualCatalogue catalogue{.productFolder = row.product, .languageCode = row.language};
    ReadCatalogue(services(), catalogue);
    EXPECT_EQ(catalogue.availableKeys, row.keys);
    for (const std::string& key : row.keys) {
      const std::size_t position = static_cast<std::size_t>(CategoryPosition(key));
      const bool missing = std::find(row.missingFiles.begin(), row.missingFiles.end(), key) !=
                           row.missingFiles.end();
      // The catalogue names a PDF even where the file is absent, so only fileFound tells the two
      // apart: useg of PX-3000 in DE gives 1 here and 0 below.
      EXPECT_EQ(catalogue.pdfNamed[position], 1) << key;
      EXPECT_EQ(catalogue.fileFound[position], missing ? 0 : 1) << key;
    }
  }
  ManualCatalogue scanner{.productFolder = "ScanMate S1", .languageCode = "EN"};
  ReadCatalogue(services(), scanner);
  EXPECT_EQ(SoleAvailableCategory(scanner), "useg");
}

// Offsets of the cross-reference table and of each object, and the stream's
// length, are what a PDF reader trusts.
void ExpectReadablePdf(const std::string& pdf) {
  ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0U);
  ASSERT_TRUE(pdf.ends_with("%%EOF\n"));
  const std::size_t startxref = pdf.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  // The 10 skips "startxref" and its line end; stoul then stops at the first character that is no
  // digit.
  const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  // Skips "xref", its line end and "0 ". The count includes the free entry 0, so six objects give
  // 7 and the loop runs from 1 to 6.
  const std::size_t count = std::stoul(pdf.substr(xref + 7));
  const std::size_t entries = pdf.find('\n', xref + 5) + 1;
  for (std::size_t object = 1; object < count; ++object) {
    // Entries have a fixed width of 20 bytes: ten digits of offset, then the ten characters
    // compared below. Object 1 follows the free entry, at entries + 20.
    const std::string entry = pdf.substr(entries + 20 * object, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n \n") << object;
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    // The 6 is the length of " 0 obj". Object 1 begins at byte 15, after a header line of 9 bytes
    // and a binary marker line of 6.
    EXPECT_EQ(
        pdf.compare(offset, std::to_string(object).size() + 6, std::to_string(object) + " 0 obj"),
        0)
        << object;
  }
  const std::size_t length = pdf.find("/Length ");
  const std::size_t stream = pdf.find("stream\n", length) + 7;
  // The search includes the line end before the keyword, so that byte stays out of the length,
  // just as MinimalPdf counts it.
  EXPECT_EQ(pdf.find("\nendstream", stream) - stream, std::stoul(pdf.substr(length + 8)));
}

TEST_F(DemoMachine, ManualsAreReadablePdfFilesNamingTheirManual) {
  int manuals = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_ + kManualBase)) {
    if (entry.path().extension() != ".pdf")
      continue;
    SCOPED_TRACE(entry.path().string());
    ExpectReadablePdf(ReadWholeFile(entry.path().string()));
    ++manuals;
  }
  // XP: four local categories in 48 languages; ScanMate: one in five; PX: one
  // in five, and one more in three.
  EXPECT_EQ(manuals, 4 * 48 + 5 + 5 + 3);
  const std::string xpGuide = ReadWholeFile(root_ + kManualBase + kXp + "/netg/FR/XP100_NG_FR.pdf");
  // The title joins the display name to the English title, even in the French manual; only the
  // second line of text names the language.
  EXPECT_NE(xpGuide.find("(XP-100/200 Series: Network Guide) Tj"), std::string::npos);
  EXPECT_NE(xpGuide.find("(Language FR, category netg."), std::string::npos);
  const std::string thai = ReadWholeFile(root_ + kManualBase + kXp + "/admg/TH/XP100_AG_TH.pdf");
  EXPECT_NE(thai.find("(Language TH, category admg."), std::string::npos);
}

TEST_F(DemoMachine, CarriesEveryTextInEveryLanguage) {
  for (std::size_t language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE(kLanguages[language]);
    const std::vector<std::string> texts = LoadLocalizedTexts(services(), kLanguages[language]);
    // Fatal because the loop below uses n to index kLauncherTexts, which a longer list would
    // overrun.
    ASSERT_EQ(texts.size(), kLauncherTexts.size());
    for (std::size_t n = 0; n < texts.size(); ++n) {
      EXPECT_FALSE(texts[n].empty()) << n;
      EXPECT_EQ(texts[n], kLauncherTexts[n][language]) << n;
    }
    // The catalogue's own description wins over text 10.
    EXPECT_EQ(GetCategoryDescription(services(), kXp, kLanguages[language], 10, texts),
              kXpUserGuideDescription[language]);
  }
}

// Outside the five the catalogue carries no description of its own, so the
// window shows the launcher's text 10 in that language.
TEST_F(DemoMachine, OtherLanguagesDescribeTheUserGuideInTheLaunchersWords) {
  for (const char* language : {"TH", "HE", "ES"}) {
    SCOPED_TRACE(language);
    const std::vector<std::string> texts = LoadLocalizedTexts(services(), language);
    ASSERT_EQ(texts.size(), kLauncherTexts.size());
    EXPECT_FALSE(texts[10].empty());
    // Without this, a fallback to the English text would pass unnoticed, since the next check
    // compares against the same loaded list.
    EXPECT_NE(texts[10], kLauncherTexts[10][0]);
    EXPECT_EQ(GetCategoryDescription(services(), kXp, language, 10, texts), texts[10]);
    const std::string catalogue =
        ReadWholeFile(root_ + kManualBase + kXp + "/useg/" + language + "/MANUINFO.XML");
    EXPECT_NE(catalogue.find("<Language>" + std::string(language) + "</Language>"),
              std::string::npos);
    EXPECT_EQ(catalogue.find("ManualExp"), std::string::npos);
  }
}

TEST_F(DemoMachine, VersionFilesComeInTheirEncodings) {
  EXPECT_EQ(GetLauncherVersion(services()), ORLIX_DEMO_VERSION);
  // The readers accept several encodings and would hide a wrong one, so the leading bytes are
  // checked in the raw file.
  EXPECT_EQ(ReadWholeFile(root_ + kProgramFolder + "/VERINFO.OSI").substr(0, 3), "\xEF\xBB\xBF");
  // The version is what follows the comma: "DriverVer=04/01/2025,2.10.00" gives 2.10.00.
  EXPECT_EQ(GetManualsVersion(services(), kXp), "2.10.00");
  EXPECT_EQ(ReadWholeFile(root_ + kManualBase + kXp + "/VERINFO.OSI").substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(GetManualsVersion(services(), "PX-3000"), "1.02.00");
  // This product ships no version file, which reads as an empty string.
  EXPECT_EQ(GetManualsVersion(services(), "ScanMate S1"), "");
}

TEST_F(DemoMachine, RemembersTheProductWithASlashInItsName) {
  EXPECT_EQ(ReadProductLog(services()), kXp);
  const std::string folder = root_ + "/var/opt/ORLIX/ORLIX Manual Launcher";
  // The tool sets modes explicitly after creating the folder and the log, so the umask of whoever
  // runs the test has no effect on them.
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::all | fs::perms::sticky_bit);
  EXPECT_EQ(fs::status(folder + "/MODELLOG.TXT").permissions() & fs::perms::all, fs::perms(0666));
}

TEST_F(DemoMachine, RunningAgainRestoresTheSameFiles) {
  const std::map<std::string, std::string> first = Snapshot(root_);
  const std::string base = root_ + kManualBase;
  test::WriteFile(root_ + "/var/opt/ORLIX/ORLIX Manual Launcher/MODELLOG.TXT", "PX-3000");
  fs::remove(base + "PX-3000/opeg/EN/PX3000_OG_EN.pdf");
  // This PDF is one the demo leaves out on purpose, so the second run has to delete it; otherwise
  // the snapshot would hold one path too many.
  test::WriteFile(base + "PX-3000/useg/EN/PX3000_UG_EN.pdf", "%PDF-1.4\n%%EOF\n");
  test::WriteFile(base + kXp + "/opeg/DE/MANUINFO.XML", "<broken");

  ASSERT_EQ(RunTool({root_}), 0);
  EXPECT_EQ(Snapshot(root_), first);
}

TEST(DemoTool, WritesOnlyBelowItsFolder) {
  TempDir dir;
  ASSERT_EQ(RunTool({dir / "machine"}), 0);
  std::vector<std::string> top;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "machine"))
    top.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before comparing.
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"etc", "opt", "var"}));

  // A link on the way to a file would lead the writes elsewhere.
  test::MakeFolders(dir / "elsewhere");
  test::MakeFolders(dir / "linked");
  fs::create_symlink(dir / "elsewhere", dir / "linked/opt");
  // The product's folder under etc comes first and succeeds; the first catalogue below opt then
  // meets the link, and the tool ends with 1.
  EXPECT_EQ(RunTool({dir / "linked"}), 1);
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST(DemoTool, WantsExactlyOneFolder) {
  // Status 2 marks a usage error, returned before any folder is made, so "a" never appears in the
  // working directory.
  EXPECT_EQ(RunTool({}), 2);
  EXPECT_EQ(RunTool({""}), 2);
  EXPECT_EQ(RunTool({"a", "b"}), 2);
}

}  // namespace
}  // namespace orlix::demo
