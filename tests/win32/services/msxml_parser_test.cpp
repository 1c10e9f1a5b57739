#include "platform/win32/msxml_parser.h"

#include <gtest/gtest.h>

#include <span>
#include <thread>

#include "win32_test_support.h"

namespace orlix {
namespace {

class MsxmlParserTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(com_.initialised()); }

  // The text of the first `name` below the root of a document holding
  // `bytes`, or the empty string, as the catalogue reader asks.
  std::string ValueIn(std::string_view bytes, std::string_view name = "FileName") {
    const std::string path = folder_.Write("MANUINFO.XML", bytes);
    return ValueOf(path, name);
  }
  std::string ValueOf(const std::string& path, std::string_view name) {
    const std::unique_ptr<XmlDocument> document = parser_->Load(path);
    if (!document)
      return {};
    const XmlElement* element = document->Root().FirstDescendant(name);
    return element == nullptr ? std::string() : element->Text();
  }

  struct ValueCase {
    const char* name;
    std::string xml;  // after the prolog
    std::string expected;
  };
  void ExpectFileNames(std::span<const ValueCase> cases, std::string_view prolog = "") {
    for (const ValueCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(ValueIn(std::string(prolog) + c.xml), c.expected);
    }
  }

  test::ComApartment com_;
  test::ScratchFolder folder_;
  std::unique_ptr<XmlParser> parser_ = MakeMsxmlParser();
};

TEST_F(MsxmlParserTest, ValuesByElementName) {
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
      // Windows matches the name as written; some DOMs also match the local
      // name of a prefixed element, which would find this one.
      {"prefixed name as written", "<r xmlns:m=\"urn:m\"><m:FileName>m.pdf</m:FileName></r>", ""},
  };
  ExpectFileNames(cases);
  EXPECT_EQ(ValueIn("<r xmlns:m=\"urn:m\"><m:FileName>m.pdf</m:FileName></r>", "m:FileName"),
            "m.pdf");
  // The DOM reads "*" as every element; to the reader it is a name like any other.
  EXPECT_EQ(ValueIn("<r><a>any</a></r>", "*"), "");
}

// The text as Windows' DOM gives it: white space around it trimmed, except
// where xml:space asks to keep it or it belongs to a CDATA section.
TEST_F(MsxmlParserTest, TextKeepsTheBlanksThatTheDocumentAsksToKeep) {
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
// like any other, in the place of the reference: Windows' DOM keeps the
// expansion below the reference node, where a search finds it.
TEST_F(MsxmlParserTest, ElementsFromInternalEntitiesAreFoundInDocumentOrder) {
  const std::string dtd =
      "<!DOCTYPE r [<!ENTITY f \"<FileName>entity.pdf</FileName>\">"
      "<!ENTITY nested \"<a>&f;</a>\">"
      "<!ENTITY blank \"<FileName xml:space='preserve'> e.pdf </FileName>\">"
      "<!ENTITY cdata \"<![CDATA[ c.pdf ]]>\">"
      "<!ENTITY word \"name\">]>";
  struct Case {
    const char* name;
    std::string xml;
    std::string expected;
    // Wine's DOM searches no element below a reference, and trims the
    // blanks of a CDATA section that a reference brings.
    bool wineDiffers;
  };
  const Case cases[] = {
      {"directly below the root", "<r>&f;</r>", "entity.pdf", true},
      {"inside another element", "<r><x><y>&f;</y></x></r>", "entity.pdf", true},
      {"through a nested entity", "<r>&nested;</r>", "entity.pdf", true},
      {"before a later element", "<r>&f;<FileName>later.pdf</FileName></r>", "entity.pdf", true},
      {"after an earlier element", "<r><FileName>first.pdf</FileName>&f;</r>", "first.pdf", false},
      {"earlier element after a reference", "<r><x>&word;</x><FileName>plain.pdf</FileName>&f;</r>",
       "plain.pdf", false},
      {"preserved blanks", "<r>&blank;</r>", " e.pdf ", true},
      {"CDATA through a reference", "<r><FileName>\n&cdata;\n</FileName></r>", " c.pdf ", true},
      {"text through a reference", "<r><FileName> my &word;.pdf </FileName></r>", "my name.pdf",
       false},
  };
  const bool underWine = test::RunningUnderWine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wineDiffers && underWine)
      continue;
    EXPECT_EQ(ValueIn(dtd + c.xml), c.expected);
  }
  if (underWine) {
    GTEST_SKIP() << "Wine's MSXML finds no element that an entity reference brings, which "
                    "Windows' finds; only the cases where both agree ran";
  }
}

TEST_F(MsxmlParserTest, ExternalEntityNamingALocalFileIsNeverRead) {
  const std::string secret = folder_.Write("secret.txt", "TOP-SECRET-CONTENT");
  std::string url = "file:///" + secret;
  for (char& c : url) {
    if (c == '\\')
      c = '/';
  }
  for (const std::string& system : {url, std::string("secret.txt")}) {
    SCOPED_TRACE(system);
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"" + system +
                            "\">]>\n<r><DeviceID>A&x;B</DeviceID><FileName>&x;</FileName></r>";
    const std::string device = ValueIn(xml, "DeviceID");
    EXPECT_EQ(device.find("SECRET"), std::string::npos) << device;
    EXPECT_EQ(ValueIn(xml, "FileName"), "");
  }
}

TEST_F(MsxmlParserTest, ExternalDtdIsNotLoaded) {
  folder_.Write("evil.dtd", "<!ENTITY leak \"FROM-DTD\"><!ELEMENT r (Other)>");
  EXPECT_EQ(ValueIn("<!DOCTYPE r SYSTEM \"evil.dtd\"><r><FileName>a.pdf</FileName></r>"), "a.pdf");
}

TEST_F(MsxmlParserTest, LegacyAndUtf16EncodingsAreDecoded) {
  struct Case {
    const char* name;
    std::string bytes;
    bool wineReadsIt;
  };
  // "日本" in each encoding.
  std::string utf16le = "\xFF\xFE";
  for (char16_t unit : std::u16string_view(u"<r><FileName>\u65E5\u672C</FileName></r>")) {
    utf16le.push_back(static_cast<char>(unit & 0xFF));
    utf16le.push_back(static_cast<char>(unit >> 8));
  }
  const Case cases[] = {
      {"Shift_JIS",
       "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r><FileName>\x93\xFA\x96\x7B"
       "</FileName></r>",
       false},
      {"UTF-16LE with a byte order mark", utf16le, true},
      {"UTF-8 with a signature", "\xEF\xBB\xBF<r><FileName>\xE6\x97\xA5\xE6\x9C\xAC</FileName></r>",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows decodes Shift_JIS through its code pages; Wine's DOM refuses
    // to load such a document at all.
    if (!c.wineReadsIt && test::RunningUnderWine())
      continue;
    EXPECT_EQ(ValueIn(c.bytes), "\xE6\x97\xA5\xE6\x9C\xAC");
  }
  if (test::RunningUnderWine())
    GTEST_SKIP() << "Wine's MSXML does not load Shift_JIS documents, which Windows reads";
}

TEST_F(MsxmlParserTest, WhatIsNoLoadableFileGivesNoDocument) {
  const std::string folder = folder_.Path("MANUINFO.XML");
  std::filesystem::create_directories(Utf8ToWide(folder));
  const std::string names[] = {
      folder_.Path("missing.xml"),
      folder,
      "",
      std::string("a\0b", 3),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(parser_->Load(name), nullptr);
  }
}

TEST_F(MsxmlParserTest, NothingIsCached) {
  EXPECT_EQ(ValueIn("<r><FileName>old.pdf</FileName></r>"), "old.pdf");
  EXPECT_EQ(ValueIn("<r><FileName>new.pdf</FileName></r>"), "new.pdf");
}

// One parser makes every document anew: documents kept at once, a broken
// one between them, and another thread's, in its own apartment.
TEST_F(MsxmlParserTest, EachLoadIsADocumentOfItsOwn) {
  const std::unique_ptr<XmlDocument> first =
      parser_->Load(folder_.Write("first.xml", "<r><FileName>first.pdf</FileName></r>"));
  EXPECT_EQ(parser_->Load(folder_.Write("broken.xml", "<r><FileName>x</r>")), nullptr);
  const std::unique_ptr<XmlDocument> second =
      parser_->Load(folder_.Write("second.xml", "<r><Other>second</Other></r>"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Root().FirstDescendant("FileName"), nullptr);
  const XmlElement* name = first->Root().FirstDescendant("FileName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Text(), "first.pdf");

  const std::string path = folder_.Write("thread.xml", "<r><FileName>thread.pdf</FileName></r>");
  std::string fromThread;
  std::thread reader([&] {
    const test::ComApartment com;
    fromThread = ValueOf(path, "FileName");
  });
  reader.join();
  EXPECT_EQ(fromThread, "thread.pdf");
  EXPECT_EQ(ValueOf(path, "FileName"), "thread.pdf");
}

TEST_F(MsxmlParserTest, NamesAndTextsBeyondAsciiSurviveTheDom) {
  const std::string path = folder_.Write(
      "\xE6\x97\xA5\xE6\x9C\xAC.xml",
      "<r><\xC3\x84rger>\xF0\x9F\x93\x84 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A</\xC3\x84rger></r>");
  EXPECT_EQ(ValueOf(path, "\xC3\x84rger"), "\xF0\x9F\x93\x84 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A");
  // A path is no address: marks that an address would read stay in the name.
  EXPECT_EQ(
      ValueOf(folder_.Write("a#b %41;c.xml", "<r><FileName>x.pdf</FileName></r>"), "FileName"),
      "x.pdf");
}

// Elements handed out live as long as their document, however many are asked.
TEST_F(MsxmlParserTest, ElementsLiveAsLongAsTheirDocument) {
  const std::unique_ptr<XmlDocument> document = parser_->Load(
      folder_.Write("texts.xml", "<r><STR2><EN>Title</EN><JA>\xE9\xA1\x8C</JA></STR2></r>"));
  ASSERT_NE(document, nullptr);
  const XmlElement* text = document->Root().FirstDescendant("STR2");
  ASSERT_NE(text, nullptr);
  const XmlElement* english = text->FirstDescendant("EN");
  const XmlElement* japanese = text->FirstDescendant("JA");
  ASSERT_NE(english, nullptr);
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(english->Text(), "Title");
  EXPECT_EQ(japanese->Text(), "\xE9\xA1\x8C");
  EXPECT_EQ(text->FirstDescendant("FR"), nullptr);
}

}  // namespace
}  // namespace orlix
