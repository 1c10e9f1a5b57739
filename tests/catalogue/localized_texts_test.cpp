/*
 * Checks where the numbered texts come from: LOCALIZE.DLL, else LOCALIZE.XML, else built-in
 * defaults. A library that loads is the only source, and texts it lacks stay empty; only when
 * there is none, or it is refused as a whole, is the XML file read, and there a text not found
 * keeps its default. The first tests cover string numbers and defaults, the next ones XML files on
 * a fake machine, and the last ones library images, some of them damaged on purpose. Most tests
 * compare the whole list of texts, so one that lands under a wrong number fails too.
 */
#include "catalogue/localized_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/pe_test_image.h"
#include "fixtures/fake_machine.h"
#include "platform/xml_document.h"

namespace orlix {
namespace {

using Texts = std::vector<std::string>;

// The body goes in as it stands, so it must be well-formed and bring its own escaping; a mistake
// there would make the file fail to load and yield the defaults.
std::string TextsXml(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>\n" + std::string(body) + "</Texts>\n";
}

// The two texts that have a default; the rest are empty. Tests copy this list and change only what
// their file supplies.
Texts Defaults() {
  Texts texts(kLocalizedTextCount);
  texts[2] = "ORLIX Manuals";
  texts[14] = "No manual available.";
  return texts;
}

// The number is a thousand times the code's position, counted from 1, plus the text's number: "JA"
// is first, so its text 24 is 1024, and "VI" is 48th, so its text 1 is 48001. Case does not
// matter. A code that is not in the list counts as English, so "XX" with 7 gives 2007.
TEST(LocalizedStringIdTest, NumbersTextsByTheCodesPositionInTheList) {
  struct Row {
    std::string_view code;
    int textNumber;
    int expected;
  };
  const std::vector<Row>
      rows =
          {
              {"JA", 0, 1000},  {"JA", 24, 1024}, {"EN", 5, 2005}, {"ja", 3, 1003},
              {"Fr", 2, 3002},  {"VI", 1, 48001}, {"XX", 7, 2007}, {"", 2, 2002},
              {"JAP", 0, 2000},  // a code that only starts like one is not in the list
          };
  for (const Row& row : rows) {
    EXPECT_EQ(LocalizedStringId(row.code, row.textNumber), row.expected)
        << row.code << " " << row.textNumber;
  }

  // In this list "EN" is third, so its text 4 is 3004. "JA" is missing and gets 2004: the fallback
  // is the fixed 2000 and not the place of "EN" in the list at hand. An empty list therefore works
  // as well.
  const std::array<std::string_view, 3> shortList = {"FR", "DE", "EN"};
  EXPECT_EQ(LocalizedStringId("en", 4, shortList), 3004);
  EXPECT_EQ(LocalizedStringId("JA", 4, shortList), 2004);
  EXPECT_EQ(LocalizedStringId("FR", 4, {}), 2004);
}

TEST(DefaultTextTest, OnlyTitleAndNoManualMessageHaveDefaults) {
  const Texts expected = Defaults();
  for (int n = 0; n < kLocalizedTextCount; ++n) {
    EXPECT_EQ(DefaultText(n), expected[static_cast<std::size_t>(n)]) << n;
  }
  // One below and one above the valid numbers 0 to 24: both give an empty text.
  EXPECT_EQ(DefaultText(-1), "");
  EXPECT_EQ(DefaultText(25), "");
}

// For the tests without a library, where the XML file or the defaults decide.
class LocalizedTextsTest : public ::testing::Test {
 protected:
  Texts Load(std::string_view code) { return LoadLocalizedTexts(machine_.services(), code); }

  test::FakeMachine machine_;
};

TEST_F(LocalizedTextsTest, WithNeitherFileGivesTheDefaults) {
  EXPECT_EQ(Load("EN"), Defaults());
}

// The second content holds a title for "EN" but never closes its root. Nothing is taken from such
// a file, not even the part before the mistake.
TEST_F(LocalizedTextsTest, AnXmlFileThatDoesNotLoadGivesTheDefaults) {
  for (const char* content : {"", "<Texts><STR2><EN>Title</EN></STR2>", "not xml at all"}) {
    machine_.AddProgramFile("LOCALIZE.XML", content);
    EXPECT_EQ(Load("EN"), Defaults()) << content;
  }
}

// For each number the first STR element of that name is taken, at any depth, and inside it the
// first element named like the code. There is no second try: the first STR10 has no FR, so the FR
// in the next STR10 is not seen and text 10 stays empty.
TEST_F(LocalizedTextsTest, TakesEachTextFromTheFirstMatchingElementsOfTheXmlFile) {
  const std::string longText = test::LongFixtureText();
  machine_.AddProgramFile(
      "LOCALIZE.XML",
      TextsXml("<STR0><EN>OK</EN><FR>OK fr</FR></STR0>\n"
               "<STR01><FR>leading zero</FR></STR01>\n"
               "<STR2><EN>ORLIX Manuals EN</EN></STR2>\n"
               "<STR5><EN>Operation Guide</EN></STR5>\n"
               "<Group><Inner><STR6><FR>Guide d'utilisation</FR></STR6></Inner></Group>\n"
               "<str7><FR>lower-case element</FR></str7>\n"
               "<STR8><fr>lower-case code</fr></STR8>\n"
               "<STR9><Wrap><FR>deeper language</FR></Wrap></STR9>\n"
               "<STR10><EN>first</EN></STR10><STR10><FR>second</FR></STR10>\n"
               "<STR11><FR>first</FR><FR>second</FR></STR11>\n"
               "<STR12><FR>" +
               longText +
               "</FR></STR12>\n"
               "<STR14><FR>Aucun manuel.</FR></STR14>\n"
               "<STR24><FR>日本語 \xF0\x9D\x84\x9E</FR></STR24>\n"));

  // Texts 2 and 5 exist only in English and are not lent to French: 2 keeps its default and 5
  // stays empty. "STR01" does not count as STR1, nor "str7" as STR7.
  Texts expected = Defaults();
  expected[0] = "OK fr";
  expected[6] = "Guide d'utilisation";
  expected[9] = "deeper language";
  expected[11] = "first";
  expected[12] = longText;  // the XML file has no length limit
  expected[14] = "Aucun manuel.";
  expected[24] = "日本語 \xF0\x9D\x84\x9E";
  EXPECT_EQ(Load("FR"), expected);

  // Element names compare exactly, so the lower-case code finds only <fr>.
  Texts lower = Defaults();
  // Unlike the string numbers of the library, where "ja" and "JA" are the same, the case of the
  // code matters here.
  lower[8] = "lower-case code";
  EXPECT_EQ(Load("fr"), lower);
}

TEST_F(LocalizedTextsTest, TextsThatInternalEntitiesBringCountInTheirPlace) {
  if (test::UnderWine()) {
    GTEST_SKIP() << "Wine's MSXML finds no element that an entity reference brings, which "
                    "Windows' finds";
  }
  machine_.AddProgramFile(
      "LOCALIZE.XML",
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE Texts [<!ENTITY title \"<STR2><FR>Manuels</FR></STR2>\">\n"
      "<!ENTITY fr \"<FR xml:space='preserve'> Guide </FR>\">]>\n"
      "<Texts>&title;<STR2><FR>later</FR></STR2><STR5>&fr;<FR>later</FR></STR5></Texts>\n");
  // Each reference stands before a plain element of the same name, so its content is the first in
  // document order and "later" is not used. The blanks around "Guide" stay because the entity's
  // element asks for it.
  Texts expected = Defaults();
  expected[2] = "Manuels";
  expected[5] = " Guide ";
  EXPECT_EQ(Load("FR"), expected);
}

// The texts' one walk for all names must answer as a search per name does:
// the first element in document order, at any depth, or none.
TEST_F(LocalizedTextsTest, AllNamesInOneGoFindWhatEachSearchFinds) {
  struct Layout {
    const char* name;
    std::string xml;
  };
  // In the second layout, the STR3 inside STR5 begins before the other one, so "STR3" must give
  // "e" and not "f". In "the root's own name" only what lies below the root counts, so "STR7"
  // gives "q".
  const std::vector<Layout> layouts = {
      {"nested", "<r><STR1>a<STR2>b<EN>c</EN></STR2><EN>d</EN></STR1></r>"},
      {"a later STR inside an earlier one",
       "<r><STR5><STR3><EN>e</EN></STR3></STR5><STR3><EN>f</EN></STR3><STR5>g</STR5></r>"},
      {"duplicates", "<r><STR4>h</STR4><x><STR4>i</STR4></x><STR4>j</STR4></r>"},
      {"deep",
       "<r><a><b><c><STR0><d><EN>k</EN></d><EN>l</EN></STR0></c></b></a><STR0>m</STR0></r>"},
      {"prefixed", "<r xmlns:p='urn:p'><p:STR6>n</p:STR6><STR6>o</STR6><p:EN>p</p:EN></r>"},
      {"the root's own name", "<STR7><STR7>q</STR7><EN>r</EN></STR7>"},
      {"from entities",
       "<!DOCTYPE r [<!ENTITY e \"<STR8>s<EN>t</EN></STR8>\"><!ENTITY f \"&e;<STR9>u</STR9>\">]>"
       "<r>&f;<STR8>v</STR8><STR9>w</STR9>&e;</r>"},
      {"none sought", "<r><str1>x</str1><STR01>y</STR01><STR>z</STR></r>"},
  };
  // Duplicates, names of one length, a prefixed name, an empty one and one
  // longer than any cheap check of lengths.
  const std::string longName(70, 'L');
  const std::vector<std::string_view> names = {
      "STR0", "STR1", "STR2",   "STR3", "STR4", "STR5",  "STR6", "STR7", "STR8", "STR9",
      "EN",   "STR3", "p:STR6", "p:EN", "",     "STR01", "str1", "STR",  "a",    longName};
  // Keeps an element that is absent apart from one that is there but empty, which would otherwise
  // compare as equal.
  const auto text = [](const XmlElement* element) {
    return element == nullptr ? std::string("(none)") : element->Text();
  };
  for (const Layout& layout : layouts) {
    machine_.AddProgramFile("odd.xml", layout.xml);
    const std::unique_ptr<XmlDocument> document =
        machine_.services().xml.Load(test::JoinPath({machine_.ProgramFolder(), "odd.xml"}));
    ASSERT_NE(document, nullptr) << layout.name;
    const std::vector<const XmlElement*> found = document->Root().FirstDescendants(names);
    // The answers correspond to the names by position, with a null pointer for a name not found
    // and one answer for each repeat of "STR3". The loop below indexes both lists, so it must not
    // run if their lengths differ.
    ASSERT_EQ(found.size(), names.size()) << layout.name;
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(text(found[i]), text(document->Root().FirstDescendant(names[i])))
          << layout.name << ": " << names[i];
    }
  }
}

// For the tests with a library. The images come from Fixture() by name, and a test can put one
// beside an XML file to see which of the two is used.
class LocalizedLibraryTest : public test::PeFixtureTest {
 protected:
  // Installing again replaces the library, so a test can go from one state to the next on the same
  // machine.
  void InstallLibrary(std::string_view bytes) { machine_.AddProgramFile("LOCALIZE.DLL", bytes); }
  Texts Load(std::string_view code) { return LoadLocalizedTexts(machine_.services(), code); }

  // What the "full" image holds in Japanese. Text 3 has characters outside the basic plane, which
  // are surrogate pairs in the library's UTF-16 and must each come out as one UTF-8 sequence of
  // four bytes.
  static Texts JapaneseTexts() {
    Texts texts(kLocalizedTextCount);
    for (int n = 0; n < kLocalizedTextCount; ++n) {
      texts[static_cast<std::size_t>(n)] = "JA " + std::to_string(n);
    }
    texts[0] = "了解";
    texts[1] = "キャンセル";
    texts[2] = "ORLIX マニュアル";
    texts[3] = "楽譜 \xF0\x9D\x84\x9E と \xF0\xA0\x80\x8B";  // U+1D11E, U+2000B
    texts[13] = "";                                          // not in the library
    texts[14] = "マニュアルがありません。";
    texts[23] = "";
    return texts;
  }

  // The regular pattern of the "en_only" image. The "full" image departs from it in a few texts,
  // which its test changes itself.
  static Texts EnglishTexts() {
    Texts texts(kLocalizedTextCount);
    for (int n = 0; n < kLocalizedTextCount; ++n) {
      texts[static_cast<std::size_t>(n)] = "EN " + std::to_string(n);
    }
    return texts;
  }

  test::FakeMachine machine_;
};

TEST_F(LocalizedLibraryTest, ALoadableLibraryIsTheOnlySource) {
  InstallLibrary(Fixture("full"));
  // The XML file offers text 13, which the library lacks; it is not read.
  machine_.AddProgramFile("LOCALIZE.XML", TextsXml("<STR13><JA>from XML</JA></STR13>\n"
                                                   "<STR2><JA>XML title</JA></STR2>\n"));
  // Text 13 must be empty and text 2 must be the library's title, although the XML file has both.
  EXPECT_EQ(Load("JA"), JapaneseTexts());
  EXPECT_EQ(Load("ja"), JapaneseTexts());
}

TEST_F(LocalizedLibraryTest, ChoosesTheBlockOfTheLanguage) {
  InstallLibrary(Fixture("full"));
  Texts english = EnglishTexts();
  english[2] = "ORLIX Manuals (EN)";
  // The cut is counted in bytes here and in UTF-16 units by the library, which comes to the same
  // as long as the long text is ASCII.
  english[3] = test::LongFixtureText().substr(0, 1023);  // LoadStringW's buffer
  english[24] = "EN 24";                                 // up to the embedded NUL
  const Texts empty(kLocalizedTextCount);
  struct Row {
    std::string_view code;
    // A reference, so the rows may only name lists that outlive them, such as `english` and
    // `empty` above, and no temporary.
    const Texts& expected;
  };
  const std::vector<Row> rows = {
      {"EN", english}, {"en", english}, {"XX", english},  // not in the list: the English block
      {"", english},   {"FR", empty},  // listed, but its block is missing: no defaults either
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Load(row.code), row.expected) << "code " << row.code;
  }
}

// Whether a code is listed decides: "SW" is, so its own missing block is asked for and the texts
// are empty. "ZZ" is not, so it gets the English block.
TEST_F(LocalizedLibraryTest, ALibraryWithOnlyTheEnglishBlockLeavesJapaneseEmpty) {
  InstallLibrary(Fixture("en_only"));
  EXPECT_EQ(Load("JA"), Texts(kLocalizedTextCount));
  EXPECT_EQ(Load("SW"), Texts(kLocalizedTextCount));
  EXPECT_EQ(Load("ZZ"), EnglishTexts());
  EXPECT_EQ(Load("EN"), EnglishTexts());
}

// Even the two defaults are gone: a library that loads but holds no strings still answers for all
// of them.
TEST_F(LocalizedLibraryTest, AValidLibraryWithoutResourcesStillWinsOverTheXmlFile) {
  InstallLibrary(Fixture("no_resources"));
  machine_.AddProgramFile("LOCALIZE.XML", TextsXml("<STR2><EN>XML title</EN></STR2>\n"));
  EXPECT_EQ(Load("EN"), Texts(kLocalizedTextCount));
}

// The XML file is read whole as long as there is no library. Once one is installed the same call
// gives its shortened text, so the source is chosen anew at each load.
TEST_F(LocalizedLibraryTest, TheSameLongTextIsCutOnlyInTheLibrary) {
  const std::string longText = test::LongFixtureText();
  machine_.AddProgramFile("LOCALIZE.XML", TextsXml("<STR3><EN>" + longText + "</EN></STR3>\n"));
  EXPECT_EQ(Load("EN")[3], longText);
  InstallLibrary(Fixture("full"));
  EXPECT_EQ(Load("EN")[3], longText.substr(0, 1023));
}

TEST_F(LocalizedLibraryTest, ALibraryThatCannotBeLoadedFallsBackToTheXmlFile) {
  const std::string full = Fixture("full");
  struct Row {
    const char* what;
    std::function<void(test::FakeMachine&)> install;
  };
  // The installer runs only later, in the loop over the rows, so it keeps its own copy of the
  // bytes.
  const auto library = [](std::string bytes) {
    return [bytes](test::FakeMachine& machine) { machine.AddProgramFile("LOCALIZE.DLL", bytes); };
  };
  // Works on a copy of the intact image and hands over the result at once. The references to
  // `full` and `library` are used only while the rows are being built.
  const auto damaged = [&full, &library](const std::function<void(test::PeImageEditor&)>& damage) {
    test::PeImageEditor image(full);
    damage(image);
    return library(image.bytes());
  };
  // String n lies in block n / 16 + 1, so English text 0, string 2000, is in block 126. The
  // address 0x00F00000 put into its data entry belongs to no section. In a directory entry the top
  // bit marks a subdirectory and the rest is its offset, so 0x80000000 points back to the start of
  // the resource directory, a loop that a reader must notice.
  const std::vector<Row> rows = {
      {"a text file", library("LOCALIZE strings\r\n")},
      {"an empty file", library("")},
      {"a truncated library", library(full.substr(0, full.size() / 2))},
      {"a library cut in its headers", library(full.substr(0, 0x100))},
      {"section data past the end", damaged([](test::PeImageEditor& f) {
         // Offset 20 of a section header is the file position of the section's data; it is set
         // 0x1000 bytes beyond the end of the image.
         f.PutU32(f.LastSection() + 20, static_cast<std::uint32_t>(f.bytes().size() + 0x1000));
       })},
      {"string data in no section",
       damaged([](test::PeImageEditor& f) { f.PutU32(f.FirstDataEntry(126), 0x00F00000u); })},
      {"a directory that leads to itself",
       damaged([](test::PeImageEditor& f) { f.PutU32(f.StringTypeEntry() + 4, 0x80000000u); })},
      {"a folder of that name",
       [](test::FakeMachine& machine) {
         test::MakeFolders(test::JoinPath({machine.ProgramFolder(), "LOCALIZE.DLL"}));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new machine for each row, hiding the fixture's, so no XML file from the row before is
    // there when the defaults are expected.
    test::FakeMachine machine;
    row.install(machine);
    EXPECT_EQ(LoadLocalizedTexts(machine.services(), "EN"), Defaults());
    machine.AddProgramFile(
        "LOCALIZE.XML", TextsXml("<STR2><EN>XML title</EN></STR2>\n<STR5><EN>Guide</EN></STR5>"));
    // Text 14 keeps its default, which shows that the XML file is read over the defaults and does
    // not replace them.
    Texts expected = Defaults();
    expected[2] = "XML title";
    expected[5] = "Guide";
    EXPECT_EQ(LoadLocalizedTexts(machine.services(), "EN"), expected);
  }
}

// The system's loader may choose another language of a block than ours and
// trusts its offsets, so a string table damaged in any language refuses the
// whole library.
TEST_F(LocalizedLibraryTest, ABlockDamagedInALanguageNobodyGetsStillRefusesTheLibrary) {
  test::PeImageEditor image(Fixture("languages"));
  // Block 126 (2000 to 2015) in German, then Japanese: break the Japanese one.
  const std::size_t japanese = image.Target(image.Entry(image.LanguageDirectory(126), 1));
  // The first field of a data entry is the address of its data, which now points outside every
  // section.
  image.PutU32(japanese, 0x00F00000u);
  // This user would get the German strings of the block, so the damage lies in a language that the
  // lookup itself would not touch.
  machine_.options().locale.lcid = test::kGermanAustria;
  InstallLibrary(image.bytes());
  machine_.AddProgramFile("LOCALIZE.XML", TextsXml("<STR0><EN>XML</EN></STR0>\n"));
  EXPECT_EQ(Load("EN")[0], "XML");
}

// A block present in several languages is taken in the language of the
// user's locale, whatever language code the launcher settled on.
TEST_F(LocalizedLibraryTest, TakesEachBlockInTheLanguageOfTheUsersLocale) {
  if (test::UnderWine()) {
    GTEST_SKIP() << "Wine's resource loader takes a block's neutral language before the user's "
                    "interface language, and ignores the thread's; Windows takes the user's first";
  }
  struct Row {
    std::uint32_t lcid;
    std::string en, fr, de, nl;  // the first text of the blocks 2000 to 5000
  };
  // Together the rows show the order of choice: the exact locale first, "German (Austria)" in
  // `de`; then the main form of the language, "German" in `nl`; then neutral, which for the French
  // user comes before the English in `fr`; then English; and last the language listed first,
  // "German" in `en`, whose block has only German and Japanese.
  const std::vector<Row> rows = {
      {test::kGermanAustria, "German", "Neutral", "German (Austria)", "German"},
      {test::kJapanese, "Japanese", "Neutral", "Japanese", "Neutral"},
      {test::kEnglishUnitedStates, "German", "English", "Neutral", "English"},
      {0, "German", "English", "Neutral", "English"},  // the default: English (United States)
      {test::kFrenchFrance, "German", "Neutral", "Neutral", "Neutral"},
  };
  const std::string library = Fixture("languages");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lcid);
    test::FakeMachine machine;
    machine.options().locale.lcid = row.lcid;
    machine.AddProgramFile("LOCALIZE.DLL", library);
    // The code picks the block, 2000 for "EN" up to 5000 for "NL", and the user's locale picks the
    // language inside it, so these four calls differ only in the block.
    EXPECT_EQ(LoadLocalizedTexts(machine.services(), "EN")[0], row.en);
    EXPECT_EQ(LoadLocalizedTexts(machine.services(), "FR")[0], row.fr);
    EXPECT_EQ(LoadLocalizedTexts(machine.services(), "DE")[0], row.de);
    EXPECT_EQ(LoadLocalizedTexts(machine.services(), "NL")[0], row.nl);
  }
}

}  // namespace
}  // namespace orlix
