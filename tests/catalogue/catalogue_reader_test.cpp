/*
 * Checks how manual catalogues are found, parsed and summarised, by writing MANUINFO.XML files
 * into a fake machine and calling the readers on them. ReadCatalogue fills flags per category and
 * a list of keys; ReadCatalogueValue and IsCompleteCatalogue look at one path; ProductHasManuals
 * and GetCategoryDescription start from a product and a language. Most tests use product "P",
 * language "EN" and category "opeg", so a second AddCatalogue in a test takes the place of the
 * first file. GoogleTest builds the fixture, and with it the machine, anew for each test.
 */
#include "catalogue/catalogue_reader.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/folders.h"
#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

using test::CatalogueFields;
using test::FakeMachine;

// The helpers find what AddCatalogue wrote only if product, category and language agree, so their
// defaults match the "P" and "EN" that the tests write.
class CatalogueReaderTest : public ::testing::Test {
 protected:
  // Starts from a new ManualCatalogue each time, so the result owes nothing to an earlier read. A
  // test of what a second read does to old results must call ReadCatalogue itself on an object it
  // keeps.
  ManualCatalogue Read(std::string product = "P", std::string language = "EN") {
    ManualCatalogue catalogue;
    catalogue.productFolder = std::move(product);
    catalogue.languageCode = std::move(language);
    ReadCatalogue(machine_.services(), catalogue);
    return catalogue;
  }
  // Only composes the path, for product "P"; nothing needs to exist there yet. One test uses it to
  // put a folder where the file would be.
  std::string CataloguePathOf(std::string_view category, std::string_view language = "EN") {
    return test::JoinPath({machine_.CategoryFolder("P", category, language), "MANUINFO.XML"});
  }

  // An empty `expected` covers three outcomes that ReadCatalogueValue does not tell apart: no such
  // element, an element without text, and a document that does not load.
  struct ValueCase {
    const char* name;
    std::string xml;  // after `prolog`
    std::string expected;
  };
  // Writes each catalogue in turn and reads its "FileName".
  void ExpectFileNames(std::span<const ValueCase> cases, std::string_view prolog = "") {
    for (const ValueCase& c : cases) {
      SCOPED_TRACE(c.name);
      // Overwrites the file of the case before, so the path read below stays the same for each
      // case. The last case's file is still there after the loop, and ValuesByElementName reads it
      // once more. With a `prolog` that holds the DOCTYPE, the case's own XML must begin at the
      // root element.
      machine_.AddCatalogue("P", "opeg", "EN", std::string(prolog) + c.xml);
      EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")),
                c.expected);
    }
  }

  FakeMachine machine_;
};

// The three flags are worked out apart from each other. The "useg" catalogue lacks DriverName and
// so is not available, yet its FileName is still seen to name a PDF and its file is still found:
// 0, 1, 1. "manual.pdf.txt" shows that ".pdf" may stand anywhere in the name, while "Manual.PDF"
// shows that its case matters.
TEST_F(CatalogueReaderTest, FlagsOfEachCategoryAreIndependent) {
  struct Case {
    const char* category;
    // Fields left alone give a complete catalogue. std::nullopt leaves the element out, which
    // makes it incomplete; an empty string writes the element without text, which does not.
    CatalogueFields fields;
    const char* manualFile;  // written beside the catalogue, or null
    std::uint8_t available, pdfNamed, fileFound;
  };
  const Case cases[] = {
      {"opeg", {}, "manual.pdf", 1, 1, 1},
      {"useg", {.driverName = std::nullopt}, "manual.pdf", 0, 1, 1},  // incomplete
      {"netg", {.fileName = "Manual.PDF"}, "Manual.PDF", 1, 0, 1},    // exact ".pdf" only
      {"admg", {.fileName = "manual.pdf.txt"}, nullptr, 1, 1, 0},
      {"navg", {.fileName = ""}, nullptr, 1, 0, 0},  // the folder itself is never found
      {"cp_online", {.deviceId = "", .language = ""}, nullptr, 1, 1, 0},  // empty counts
      {"cp_opeg", {.fileName = "guide*.pdf"}, "guide-v2.pdf", 1, 1, 1},   // find-first pattern
  };
  // All catalogues are on disk before the single read, so a flag set for the wrong category would
  // show up in the checks below.
  for (const Case& c : cases) {
    machine_.AddCatalogue("P", c.category, "EN", c.fields);
    if (c.manualFile != nullptr)
      machine_.AddManualFile("P", c.category, "EN", c.manualFile);
  }
  const ManualCatalogue catalogue = Read();
  std::vector<std::string> expectedKeys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // The key is turned into the index that the three flag arrays share, so the cases need not
    // know their positions.
    const auto position = static_cast<std::size_t>(CategoryPosition(c.category));
    EXPECT_EQ(catalogue.available[position], c.available);
    EXPECT_EQ(catalogue.pdfNamed[position], c.pdfNamed);
    EXPECT_EQ(catalogue.fileFound[position], c.fileFound);
    if (c.available == 1)
      expectedKeys.emplace_back(c.category);
  }
  // The vectors compare in order, so the keys must come out in the order of the cases above,
  // without "useg", the one incomplete catalogue.
  EXPECT_EQ(catalogue.availableKeys, expectedKeys);
  // None of the cases belongs to these positions. The OR of three flags is 0 only if each of them
  // is 0, so one comparison covers all three.
  for (std::size_t position : {7u, 8u, 9u}) {
    EXPECT_EQ(catalogue.available[position] | catalogue.pdfNamed[position] |
                  catalogue.fileFound[position],
              0);
  }
}

// Keeps one ManualCatalogue across two reads. A reader that only set flags to 1 and appended keys
// would pass every test that starts from a new object, but leave "opeg" standing here.
TEST_F(CatalogueReaderTest, ReadingAgainForgetsTheEarlierState) {
  machine_.AddCatalogue("P", "opeg", "EN");
  machine_.AddManualFile("P", "opeg", "EN", "manual.pdf");
  ManualCatalogue catalogue = Read();
  // Without a first read that found something, the empty result below would prove nothing, so the
  // test stops here if it did not.
  ASSERT_EQ(catalogue.availableKeys.size(), 1u);
  // No folder of this product was made, so the second read has nothing to find and must clear what
  // the first one set.
  catalogue.productFolder = "Other";
  ReadCatalogue(machine_.services(), catalogue);
  EXPECT_TRUE(catalogue.availableKeys.empty());
  EXPECT_EQ(catalogue.available[0] | catalogue.pdfNamed[0] | catalogue.fileFound[0], 0);
}

TEST_F(CatalogueReaderTest, NoFallbackToAnotherLanguage) {
  machine_.AddCatalogue("P", "opeg", "EN");
  EXPECT_TRUE(Read("P", "FR").availableKeys.empty());
  EXPECT_FALSE(ProductHasManuals(machine_.services(), "P", "FR"));
  // Shows that the catalogue itself is complete, so the two refusals above come from the language
  // alone.
  EXPECT_TRUE(ProductHasManuals(machine_.services(), "P", "EN"));
  // The language folder matches the code ignoring case, as on the original system.
  EXPECT_EQ(Read("P", "en").availableKeys, std::vector<std::string>{"opeg"});
}

// The search takes the first descendant of the root whose name matches exactly, and returns the
// text of everything inside it. For "text of everything inside" that is "a", then "b" from the
// child, then "<c>" from the CDATA section, joined to "ab<c>".
TEST_F(CatalogueReaderTest, ValuesByElementName) {
  // The bytes of "not XML at all" begin with a NUL, so the string is built with its length, 2 + 8
  // = 10; a plain literal would end at once and repeat the "empty file" case.
  const ValueCase cases[] = {
      {"nested two levels", "<r><a><b><FileName>deep.pdf</FileName></b></a></r>", "deep.pdf"},
      {"first in document order",
       "<r><x><FileName>one.pdf</FileName></x><FileName>two.pdf</FileName></r>", "one.pdf"},
      {"names compare exactly", "<r><filename>no.pdf</filename></r>", ""},
      {"root itself is not searched", "<FileName>root.pdf</FileName>", ""},
      {"text of everything inside", "<r><FileName>a<i>b</i><![CDATA[<c>]]></FileName></r>",
       "ab<c>"},
      {"surrounding white space trimmed", "<r><FileName>\n  my manual.pdf \t\n</FileName></r>",
       "my manual.pdf"},
      {"attributes are never read", "<r><FileName FileName=\"attr.pdf\"/></r>", ""},
      {"internal entity expanded",
       "<!DOCTYPE r [<!ENTITY n \"manual\">]><r><FileName>&n;.pdf</FileName></r>", "manual.pdf"},
      {"not well-formed", "<r><FileName>x.pdf</FileName>", ""},
      {"not XML at all", std::string("\x00\xFF garbage", 10), ""},
      {"empty file", "", ""},
      {"prefixed name as written", "<r xmlns:m=\"urn:m\"><m:FileName>m.pdf</m:FileName></r>", ""},
  };
  ExpectFileNames(cases);
  // Reads the file that the last case left behind, so it must follow the loop and that case must
  // stay last. The same document gives nothing for "FileName" and "m.pdf" for "m:FileName": the
  // prefix is part of the name compared.
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "m:FileName", CataloguePathOf("opeg")),
            "m.pdf");
}

// The text as the DOM gives it: white space around it trimmed, except where
// xml:space asks to keep it or it belongs to a CDATA section.
TEST_F(CatalogueReaderTest, TextKeepsTheBlanksThatTheDocumentAsksToKeep) {
  // The nearest xml:space decides, so "default" on the element ends a "preserve" above it.
  // Trimming works on the ends of the joined text, not on each piece: " a ", " b " and " c "
  // become "a  b  c" with both inner pairs of blanks kept. In "CDATA inside text", " x", " y " and
  // "z " give "x y z", since only the outer blanks lie outside the CDATA section.
  const ValueCase cases[] = {
      {"preserve on the element", "<r><FileName xml:space=\"preserve\"> a.pdf\t</FileName></r>",
       " a.pdf\t"},
      {"preserve on an ancestor",
       "<r xml:space=\"preserve\"><x><FileName>\n a.pdf </FileName></x></r>", "\n a.pdf "},
      {"default again below preserve",
       "<r xml:space=\"preserve\"><FileName xml:space=\"default\"> a.pdf </FileName></r>", "a.pdf"},
      {"preserve on a sibling only",
       "<r><x xml:space=\"preserve\"/><FileName> a.pdf </FileName></r>", "a.pdf"},
      {"blank only, preserved", "<r><FileName xml:space=\"preserve\">   </FileName></r>", "   "},
      {"CDATA kept whole", "<r><FileName><![CDATA[ a.pdf ]]></FileName></r>", " a.pdf "},
      {"text around CDATA trimmed", "<r><FileName>\n  <![CDATA[ a.pdf ]]>\n</FileName></r>",
       " a.pdf "},
      {"CDATA inside text", "<r><FileName> x<![CDATA[ y ]]>z </FileName></r>", "x y z"},
      {"CDATA in a child element", "<r><FileName> <i><![CDATA[ b ]]></i> </FileName></r>", " b "},
      {"blank only", "<r><FileName> \n\t </FileName></r>", ""},
      {"inner blanks stay", "<r><FileName> a <i> b </i> c </FileName></r>", "a  b  c"},
      {"comments are no text", "<r><FileName> <!-- c --> a.pdf <!-- c --> </FileName></r>",
       "a.pdf"},
  };
  ExpectFileNames(cases);
}

// Elements that an internal entity of the document's own DTD brings count
// like any other, in the place of the reference.
TEST_F(CatalogueReaderTest, ElementsFromInternalEntitiesAreFoundInDocumentOrder) {
  // GTEST_SKIP returns from the test, so it has to stand before the first file is written and
  // read.
  if (test::UnderWine()) {
    GTEST_SKIP() << "Wine's MSXML finds no element that an entity reference brings, which "
                    "Windows' finds";
  }
  // Serves as the prolog of each case, so all of them share these entities. The reference &f;
  // inside `nested` is kept as written in the declaration and expanded only where &nested; is
  // used, which makes two levels.
  const std::string dtd =
      "<!DOCTYPE r [<!ENTITY f \"<FileName>entity.pdf</FileName>\">"
      "<!ENTITY nested \"<a>&f;</a>\">"
      "<!ENTITY blank \"<FileName xml:space='preserve'> e.pdf </FileName>\">"
      "<!ENTITY cdata \"<![CDATA[ c.pdf ]]>\">"
      "<!ENTITY word \"name\">]>";
  // A reference is searched in its place, and the search must go on after one that brings no
  // element. In "earlier element after a reference", &word; is only text, so the search passes it,
  // finds plain.pdf and never gets as far as &f;.
  const ValueCase cases[] = {
      {"directly below the root", "<r>&f;</r>", "entity.pdf"},
      {"inside another element", "<r><x><y>&f;</y></x></r>", "entity.pdf"},
      {"through a nested entity", "<r>&nested;</r>", "entity.pdf"},
      {"before a later element", "<r>&f;<FileName>later.pdf</FileName></r>", "entity.pdf"},
      {"after an earlier element", "<r><FileName>first.pdf</FileName>&f;</r>", "first.pdf"},
      {"earlier element after a reference", "<r><x>&word;</x><FileName>plain.pdf</FileName>&f;</r>",
       "plain.pdf"},
      {"preserved blanks", "<r>&blank;</r>", " e.pdf "},
      {"CDATA through a reference", "<r><FileName>\n&cdata;\n</FileName></r>", " c.pdf "},
      {"text through a reference", "<r><FileName> my &word;.pdf </FileName></r>", "my name.pdf"},
  };
  ExpectFileNames(cases, dtd);

  // A whole catalogue through one reference is complete.
  machine_.AddCatalogue("P", "opeg", "EN",
                        "<!DOCTYPE r [<!ENTITY all \"<DeviceID>XP-1</DeviceID><DriverName/>"
                        "<ManualType/><Language/><FileName>manual.pdf</FileName>\">]>"
                        "<r><x>&all;</x></r>");
  // Three of the five elements are empty, so being complete asks for their presence and not for
  // text.
  EXPECT_TRUE(IsCompleteCatalogue(machine_.services(), CataloguePathOf("opeg")));
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "DeviceID", CataloguePathOf("opeg")), "XP-1");
}

// The named file exists and has known content, so a reader that followed the reference would show
// it in a value.
TEST_F(CatalogueReaderTest, ExternalEntityNamingALocalFileIsNeverRead) {
  const std::string secret = machine_.Path({"secret.txt"});
  test::WriteFile(secret, "TOP-SECRET-CONTENT");
  const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                          secret +
                          "\">]>\n<r><DeviceID>A&x;B</DeviceID><DriverName/>"
                          "<ManualType/><Language/><FileName>&x;</FileName></r>";
  machine_.AddCatalogue("P", "opeg", "EN", xml);
  const std::string device =
      ReadCatalogueValue(machine_.services(), "DeviceID", CataloguePathOf("opeg"));
  // Leaves open what becomes of the "A" and "B" around the reference; the only demand is that the
  // file's content does not appear.
  EXPECT_EQ(device.find("SECRET"), std::string::npos) << device;
  // This element holds nothing but the reference, so its value is empty whether the reference is
  // dropped or the whole document refused.
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")), "");
}

// A document that names an outside DTD is still read: its FileName needs nothing from there and
// comes out as written.
TEST_F(CatalogueReaderTest, ExternalDtdIsNotLoaded) {
  const std::string dtd = machine_.Path({"evil.dtd"});
  test::WriteFile(dtd, "<!ENTITY leak \"FROM-DTD\">");
  machine_.AddCatalogue(
      "P", "opeg", "EN",
      "<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r><FileName>a.pdf</FileName></r>");
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")), "a.pdf");
}

// Each entity refers ten times to the one before, so &a1; stands for 30 characters, &a2; for 300
// and &a12; for 3 followed by twelve zeros, from a file of little more than a dozen short
// declarations.
TEST_F(CatalogueReaderTest, EntityExpansionBombIsRefused) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a0 \"lol\">";
  for (int i = 1; i <= 12; ++i) {
    const std::string previous = "&a" + std::to_string(i - 1) + ";";
    std::string value;
    for (int k = 0; k < 10; ++k)
      value += previous;
    xml += "<!ENTITY a" + std::to_string(i) + " \"" + value + "\">";
  }
  xml += "]><r><DeviceID>&a12;</DeviceID><DriverName/><ManualType/><Language/><FileName/></r>";
  machine_.AddCatalogue("P", "opeg", "EN", xml);
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "DeviceID", CataloguePathOf("opeg")), "");
  // All five elements stand in the text, yet the catalogue is not complete, because the document
  // as a whole is refused.
  EXPECT_FALSE(IsCompleteCatalogue(machine_.services(), CataloguePathOf("opeg")));
}

// The parser checks each reference to an entity on its own, so a small file
// can expand to gigabytes by referring to one entity very often. Such a
// document reads as empty instead of filling the memory or the afternoon.
TEST_F(CatalogueReaderTest, ManyReferencesToALargeEntityReadAsEmpty) {
#if defined(_WIN32)
  GTEST_SKIP() << "MSXML expands a document's internal entities itself; the bound on their "
                  "expansion is the Linux reader's own";
#endif
  const auto repeat = [](std::string_view part, int times) {
    std::string whole;
    for (int i = 0; i < times; ++i)
      whole += part;
    return whole;
  };
  // DeviceID would expand to 1000 times 20,000, that is 20,000,000 characters, and reads as empty.
  // FileName in the same document uses the entity once and comes back whole, so the bound applies
  // to each read and does not condemn the file.
  const std::string text = "<!DOCTYPE r [<!ENTITY x \"" + repeat("x", 20000) + "\">]><r>" +
                           // Each run of text short, the whole past the walk's budget.
                           "<DeviceID>" + repeat("<b>&x;</b>", 1000) + "</DeviceID>" +
                           "<FileName>&x;</FileName></r>";
  machine_.AddCatalogue("P", "opeg", "EN", text);
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "DeviceID", CataloguePathOf("opeg")), "");
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")),
            repeat("x", 20000));

  // Here the elements are the load: 4000 references to 5000 elements each put 20,000,000 of them
  // before FileName. They hold no text, so it is the search itself that gives up before it reaches
  // "late.pdf".
  const std::string elements = "<!DOCTYPE r [<!ENTITY e \"" + repeat("<a/>", 5000) + "\">]><r>" +
                               repeat("&e;", 4000) + "<FileName>late.pdf</FileName></r>";
  machine_.AddCatalogue("P", "opeg", "EN", elements);
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")), "");
}

// The values come back as UTF-8 whatever the file's encoding, so one expected byte string serves
// all three cases.
TEST_F(CatalogueReaderTest, LegacyAndUtf16EncodingsAreDecoded) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // "日本" in each encoding.
  std::string utf16le = "\xFF\xFE";
  // Writes each unit with its low byte first, as the mark FF FE announces: U+65E5 becomes E5 65.
  // There is no XML declaration, so the mark alone tells the parser the encoding.
  for (char16_t unit : std::u16string_view(u"<r><FileName>\u65E5\u672C</FileName></r>")) {
    utf16le.push_back(static_cast<char>(unit & 0xFF));
    utf16le.push_back(static_cast<char>(unit >> 8));
  }
  const Case cases[] = {
      {"Shift_JIS",
       "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r><FileName>\x93\xFA\x96\x7B"
       "</FileName></r>"},
      {"UTF-16LE with a byte order mark", utf16le},
      {"UTF-8 with a signature",
       "\xEF\xBB\xBF<r><FileName>\xE6\x97\xA5\xE6\x9C\xAC</FileName></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Passes over this one case so that the other two are still checked under Wine. The skip is
    // reported after the loop for the same reason.
    if (test::UnderWine() && std::string_view(c.name) == "Shift_JIS")
      continue;
    machine_.AddCatalogue("P", "opeg", "EN", c.bytes);
    EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")),
              "\xE6\x97\xA5\xE6\x9C\xAC");
  }
  if (test::UnderWine())
    GTEST_SKIP() << "Wine's MSXML does not load Shift_JIS documents, which Windows reads";
}

// The limit counts the bytes of the file and is itself still allowed. A file above it counts as
// broken for each of the readers, not just for the one that fills the flags.
TEST_F(CatalogueReaderTest, CataloguesAboveTheSizeLimitAreBroken) {
  // A complete catalogue grown to `size` bytes by its description, written
  // in one character of `encoding` (as bytes and as UTF-8).
  const auto grown = [](std::size_t size, std::string_view encoding, std::string_view character,
                        std::string_view utf8) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) +
                             "\"?><r><DeviceID>X</DeviceID><DriverName>D</DriverName>"
                             "<ManualType>OG</ManualType><Language>EN</Language>"
                             "<FileName>manual.pdf</FileName><ManualExp>";
    const std::string tail = "</ManualExp></r>";
    // The sizes are unsigned, so `size` must be at least that of head and tail together; a smaller
    // one would wrap round to a huge room.
    const std::size_t room = size - head.size() - tail.size();
    std::string xml = head;
    for (std::size_t i = 0; i < room / character.size(); ++i)
      xml += character;
    // Fills up what a character of several bytes would leave over, so that the file has exactly
    // `size` bytes. The blanks end the element's text and are trimmed on reading, so the
    // description below leaves them out.
    xml.append(room % character.size(), ' ');
    xml += tail;
    // The text as the reader should return it. For the euro sign one byte in the file stands for
    // three here, so the description is three times as long as the room.
    std::string description;
    for (std::size_t i = 0; i < room / character.size(); ++i)
      description += utf8;
    return std::pair{xml, description};
  };
  struct Case {
    const char* name;
    std::size_t size;
    std::string_view encoding, character, utf8;
    bool read;
  };
  // In the last row, the 200 makes room for the markup: head and tail take 197 bytes in UTF-8,
  // which leaves a text of 10,000,004 bytes, past the number in the row's name.
  const Case cases[] = {
      {"at the limit", kMaxCatalogueBytes, "UTF-8", "a", "a", true},
      // Each byte decodes to three of UTF-8: just under what libxml2 takes.
      {"at the limit, every byte a euro sign", kMaxCatalogueBytes, "windows-1252", "\x80",
       "\xE2\x82\xAC", true},
      {"one byte over", kMaxCatalogueBytes + 1, "UTF-8", "a", "a", false},
      // What libxml2 refuses and Windows' DOM reads: broken on both.
      {"a text of 10,000,001 bytes", 10'000'001 + 200, "UTF-8", "a", "a", false},
  };
  // The same word in each place, so a description taken from the texts is recognised whatever its
  // number.
  std::vector<std::string> texts(25, "fallback");
  // Only the euro row has a character whose size differs between the file and UTF-8, one byte
  // against three, so this picks that row without naming it.
  const auto wineRefuses = [](const Case& c) {
    return test::UnderWine() && c.character.size() != c.utf8.size();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (wineRefuses(c))
      continue;
    const auto [xml, description] = grown(c.size, c.encoding, c.character, c.utf8);
    // One byte more or less would put a case on the other side of the limit, so the length is made
    // certain before anything is concluded from it.
    ASSERT_EQ(xml.size(), c.size);
    machine_.AddCatalogue("P", "opeg", "EN", xml);
    machine_.AddManualFile("P", "opeg", "EN", "manual.pdf");
    const std::string path = CataloguePathOf("opeg");
    const ManualCatalogue catalogue = Read();
    // The manual lies beside the catalogue in each case, but its name is known only from FileName.
    // A catalogue that cannot be read therefore turns off all three flags.
    EXPECT_EQ(catalogue.available[0], c.read ? 1 : 0);
    EXPECT_EQ(catalogue.pdfNamed[0], c.read ? 1 : 0);
    EXPECT_EQ(catalogue.fileFound[0], c.read ? 1 : 0);
    EXPECT_EQ(IsCompleteCatalogue(machine_.services(), path), c.read);
    EXPECT_EQ(ProductHasManuals(machine_.services(), "P", "EN"), c.read);
    EXPECT_EQ(ReadCatalogueValue(machine_.services(), "DeviceID", path), c.read ? "X" : "");
    // Number 9 is the description of "opeg", the one category written here.
    const std::string shown = GetCategoryDescription(machine_.services(), "P", "EN", 9, texts);
    // Compares inside EXPECT_TRUE and prints only the length, since EXPECT_EQ would put megabytes
    // of text into a failure report.
    EXPECT_TRUE(shown == (c.read ? description : "fallback")) << shown.size() << " bytes";
  }
  if (test::UnderWine()) {
    GTEST_SKIP() << "Wine's MSXML refuses a text that decodes to almost 10,000,000 bytes of "
                    "UTF-8, which Windows reads";
  }
}

// Both files have the same path and the same length, so a reader that remembered values by either
// would still answer "old.pdf".
TEST_F(CatalogueReaderTest, NothingIsCached) {
  machine_.AddCatalogue("P", "opeg", "EN", CatalogueFields{.fileName = "old.pdf"});
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")),
            "old.pdf");
  machine_.AddCatalogue("P", "opeg", "EN", CatalogueFields{.fileName = "new.pdf"});
  EXPECT_EQ(ReadCatalogueValue(machine_.services(), "FileName", CataloguePathOf("opeg")),
            "new.pdf");
}

TEST_F(CatalogueReaderTest, CatalogueThatIsNoRegularFileIsAbsent) {
  const std::string path = CataloguePathOf("opeg");
  test::MakeFolders(path);  // a folder named MANUINFO.XML
  EXPECT_FALSE(IsCompleteCatalogue(machine_.services(), path));
  EXPECT_TRUE(Read().availableKeys.empty());
}

// The incomplete "opeg" catalogue stays on disk while "cp_netg" is added, so one complete category
// is enough and a broken one does not stand in its way.
TEST_F(CatalogueReaderTest, ProductHasManualsAsSoonAsOneCategoryIsComplete) {
  machine_.AddCatalogue("P", "opeg", "EN", CatalogueFields{.manualType = std::nullopt});
  EXPECT_FALSE(ProductHasManuals(machine_.services(), "P", "EN"));
  machine_.AddCatalogue("P", "cp_netg", "EN",
                        "<r><DeviceID/><DriverName/><ManualType/>"
                        "<Language/><FileName/></r>");
  EXPECT_TRUE(ProductHasManuals(machine_.services(), "P", "EN"));
}

TEST_F(CatalogueReaderTest, NamesThatLeaveTheManualBaseHaveNoManuals) {
  // A complete catalogue reachable only by climbing out of the manual base.
  test::WriteFile(machine_.Path({"opt", "Orlix Software", "opeg", "EN", "MANUINFO.XML"}),
                  test::CatalogueXml({}));
  // This one lies in the manual base itself, where the name "." leads. The one above lies a level
  // higher, where ".." and "a/../.." lead, so those names must be refused and not merely fail to
  // find a file.
  test::WriteFile(
      machine_.Path({"opt", "Orlix Software", "Orlix Manual", "opeg", "EN", "MANUINFO.XML"}),
      test::CatalogueXml({}));
  for (const char* name : {"..", ".", "../..", "a/../.."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ProductHasManuals(machine_.services(), name, "EN"));
    EXPECT_TRUE(Read(name).availableKeys.empty());
  }
}

// The number picks both the category and the text to fall back on. The texts are all different, so
// a wrong index shows at once.
TEST_F(CatalogueReaderTest, DescriptionsComeFromTheCatalogueElseTheText) {
  std::vector<std::string> texts(25);
  for (int n = 0; n < 25; ++n)
    texts[static_cast<std::size_t>(n)] = "text " + std::to_string(n);
  machine_.AddCatalogue("P", "opeg", "EN", CatalogueFields{.manualExp = "Operating the XP-100"});
  machine_.AddCatalogue("P", "navg", "EN", CatalogueFields{.manualExp = ""});
  machine_.AddCatalogue("P", "cp_useg", "EN", CatalogueFields{.manualExp = "online guide"});
  const Services& services = machine_.services();
  struct Case {
    int number;
    std::string expected;
  };
  // The texts run from 0 to 24, so -1 and 25 are the nearest numbers outside; they give an empty
  // string and index nothing.
  const Case cases[] = {
      {9, "Operating the XP-100"},
      {16, "text 16"},       // empty ManualExp
      {11, "text 11"},       // no catalogue at all
      {10, "online guide"},  // no "useg" folder: the "cp_useg" catalogue
      {13, "text 13"},       // a note is no description
      {-1, ""},
      {25, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(GetCategoryDescription(services, "P", "EN", c.number, texts), c.expected);
  }
  // Once a "useg" folder exists, text 10 comes from it, even without a catalogue.
  test::MakeFolders(machine_.ManualBase() + test::JoinPath({"P", "useg"}));
  EXPECT_EQ(GetCategoryDescription(services, "P", "EN", 10, texts), "text 10");
  // The "cp_useg" catalogue with "online guide" is still there, but the "useg" folder has taken
  // over number 10.
  machine_.AddCatalogue("P", "useg", "EN", CatalogueFields{.manualExp = "local guide"});
  EXPECT_EQ(GetCategoryDescription(services, "P", "EN", 10, texts), "local guide");
}

}  // namespace
}  // namespace orlix
