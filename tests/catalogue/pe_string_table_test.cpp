/*
 * Checks how strings are read from the resources of Windows PE libraries, using libraries built
 * for the tests. PeStringTable::Parse either refuses the bytes as a whole with an empty optional
 * or gives a table, and Load then answers an id, with an empty string where nothing is stored. The
 * first tests fix the answers for intact libraries: ids, buffer lengths and the choice of
 * language. The later ones truncate or damage the bytes, often through PeImageEditor, and parse
 * the result anew, expecting a refusal or at least bounded answers.
 */
#include "catalogue/pe_string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/pe_test_image.h"

namespace orlix {
namespace {

using test::PeImageEditor;

// Blocks of the ids used below: block n holds 16 (n - 1) to 16 (n - 1) + 15.
constexpr std::uint32_t kBlockOf2000 = 126;
// An id's block is id / 16 + 1 and its place in the block is id % 16: 3000 / 16 is 187, so block
// 188, place 8.
constexpr std::uint32_t kBlockOf3000 = 188;

// The base's SetUp fails each test when the libraries were not built, so a missing build step
// can't pass unnoticed.
class PeStringTableTest : public test::PeFixtureTest {};

TEST_F(PeStringTableTest, ReadsStringsOfPe32PlusAndPe32Images) {
  struct Row {
    int id;
    std::u16string expected;
  };
  // The rows sit on block edges: 1999 is 16 * 124 + 15, the last place of block 125, and 2000
  // opens block 126. The text of 2024 is built with an explicit length of 12 (5 + 1 + 6), since
  // without it the expected string would end at the NUL.
  const std::vector<Row> rows = {
      {1000, u"了解"},
      {1003, u"楽譜 \U0001D11E と \U0002000B"},  // surrogate pairs stay pairs
      {1013, u""},                               // not in the table
      {1023, u""},                               // present but empty
      {1999, u"before EN"},                      // last entry of its block
      {2000, u"EN 0"},                           // first entry of the next
      {2015, u"EN 15"},
      {2016, u"EN 16"},
      {2024, std::u16string(u"EN 24\0hidden", 12)},  // embedded NUL kept
      {2025, u"after EN"},
      {2026, u""},   // missing inside a present block
      {5000, u""},   // missing block
      {0, u""},      // block 1 is absent
      {-1, u""},     // no id at all
      {65536, u""},  // beyond every block
  };
  // The two formats keep their data directories at different offsets in the optional header, 96
  // for PE32 and 112 for PE32+, so the same rows must hold for both.
  for (const char* image : {"full", "pe32"}) {
    const std::optional<PeStringTable> table = PeStringTable::Parse(Fixture(image));
    ASSERT_TRUE(table.has_value()) << image;
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << image << " id " << row.id);
      EXPECT_EQ(table->Load(row.id), row.expected);
    }
  }
}

TEST_F(PeStringTableTest, CutsAStringToItsBufferLessOne) {
  const std::optional<PeStringTable> table = PeStringTable::Parse(Fixture("full"));
  ASSERT_TRUE(table.has_value());
  const std::string longText = test::LongFixtureText();
  // The text is all ASCII digits, so widening char by char gives one UTF-16 unit per byte, 1500 in
  // all.
  const std::u16string whole(longText.begin(), longText.end());
  struct Row {
    int id;
    std::size_t bufferChars;
    std::u16string expected;
  };
  // One unit of the buffer is kept for the terminator: 1500 cuts the text to 1499, and 1501 is the
  // first size that holds it whole. Sizes 1 and 0 both give an empty string, so the subtraction
  // must not wrap at 0.
  const std::vector<Row> rows = {
      {2003, 1024, whole.substr(0, 1023)},
      {2003, 1500, whole.substr(0, 1499)},
      {2003, 1501, whole},
      {2003, 4096, whole},
      {2000, 3, u"EN"},
      {2000, 5, u"EN 0"},
      {2000, 1, u""},
      {2000, 0, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "id " << row.id << " buffer " << row.bufferChars);
    EXPECT_EQ(table->Load(row.id, row.bufferChars), row.expected);
  }
  // Without a size, Load behaves as with a buffer of 1024.
  EXPECT_EQ(table->Load(2003).size(), 1023u);
}

TEST_F(PeStringTableTest, PrefersTheNeutralLanguageElseTakesTheFirst) {
  PeImageEditor image(Fixture("languages"));
  std::optional<PeStringTable> table = PeStringTable::Parse(image.bytes());
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->Load(2000), u"German");  // 0x407 before 0x411
  EXPECT_EQ(table->Load(3000), u"Neutral");

  // The choice goes by position and by the neutral number, not by sorting.
  ASSERT_EQ(image.EntryCount(image.LanguageDirectory(kBlockOf2000)), 2u);
  ASSERT_EQ(image.EntryCount(image.LanguageDirectory(kBlockOf3000)), 2u);
  // A swap exchanges all 8 bytes of the two entries, number and target together, so each language
  // keeps its own text and only the order changes. The counts asserted above ensure that entries 0
  // and 1 both exist.
  image.SwapEntries(image.LanguageDirectory(kBlockOf2000), 0, 1);
  image.SwapEntries(image.LanguageDirectory(kBlockOf3000), 0, 1);
  table = PeStringTable::Parse(image.bytes());
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->Load(2000), u"Japanese");
  EXPECT_EQ(table->Load(3000), u"Neutral");
}

// LoadStringW takes each block in the user's interface language, else in
// that language without its sublanguage, else in the neutral language, else
// in its main sublanguage, else in English (United States), else in the
// first language the block holds.
TEST_F(PeStringTableTest, ChoosesEachBlockByTheUsersLanguage) {
  struct Row {
    std::uint16_t language;
    std::u16string block2000, block3000, block4000, block5000;
  };
  // A language number has its main language in the low 10 bits and the sublanguage above: 0x0C07
  // is language 7, sublanguage 3. For it, block 4000 has an exact match, block 5000 matches at
  // 0x0007, block 3000 at neutral, and block 2000 only at the main sublanguage, 0x0407. With
  // 0x0809, block 3000 gives the neutral text although it also holds English, because neutral is
  // tried earlier.
  const std::vector<Row> rows = {
      {0x0C07, u"German", u"Neutral", u"German (Austria)", u"German"},
      {0x0407, u"German", u"Neutral", u"German (Germany)", u"German"},
      {0x0807, u"German", u"Neutral", u"German", u"German"},  // Swiss: no block of its own
      {0x0007, u"German", u"Neutral", u"German", u"German"},
      {0x0411, u"Japanese", u"Neutral", u"Japanese", u"Neutral"},
      {0x0409, u"German", u"English", u"Neutral", u"English"},
      {0x0809, u"German", u"Neutral", u"Neutral", u"Neutral"},
      {0x040C, u"German", u"Neutral", u"Neutral", u"Neutral"},
      {0x0000, u"German", u"Neutral", u"Neutral", u"Neutral"},  // language unknown
  };
  const std::string bytes = Fixture("languages");
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "language 0x" << std::hex << row.language);
    const std::optional<PeStringTable> table = PeStringTable::Parse(bytes, row.language);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->Load(2000), row.block2000);
    EXPECT_EQ(table->Load(3000), row.block3000);
    EXPECT_EQ(table->Load(4000), row.block4000);
    EXPECT_EQ(table->Load(5000), row.block5000);
  }
}

// Having no resources is a valid state, unlike a damaged resource tree: Parse must succeed and
// leave the misses to Load.
TEST_F(PeStringTableTest, AnImageWithoutResourcesHasOnlyMissingStrings) {
  const std::optional<PeStringTable> table = PeStringTable::Parse(Fixture("no_resources"));
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->Load(2000), u"");
  EXPECT_EQ(table->Load(1002), u"");
}

// A suite of its own, without the fixture, because these inputs need no built library.
TEST(PeStringTableFormatTest, RefusesWhatIsNoPeImage) {
  // 0x40 bytes is exactly a DOS header, so the offset field at 0x3C still fits and reads as 0.
  std::string dosOnly(0x40, '\0');
  dosOnly[0] = 'M';
  dosOnly[1] = 'Z';
  // The ELF literal is split after \x7F because the E would otherwise be read as another hex digit
  // of the escape.
  const std::vector<std::string> inputs = {
      "",
      "MZ",
      dosOnly,  // its PE header offset 0 points at "MZ", not "PE\0\0"
      "This is a text file, not a library.\n",
      std::string("\x7F"
                  "ELF\x02\x01\x01",
                  7) +
          std::string(120, '\0'),
  };
  for (const std::string& input : inputs) {
    EXPECT_FALSE(PeStringTable::Parse(input).has_value()) << testing::PrintToString(input);
  }
}

TEST_F(PeStringTableTest, RefusesEveryTruncatedCopy) {
  const std::string bytes = Fixture("full");
  ASSERT_TRUE(PeStringTable::Parse(bytes).has_value());
  const std::string_view view(bytes);
  // The loop stops short of the full size, which is accepted above. Even a copy lacking just its
  // last byte must be refused.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(PeStringTable::Parse(view.substr(0, length)).has_value()) << length;
  }
}

TEST_F(PeStringTableTest, RefusesDamagedHeadersAndResourceTrees) {
  // The high bit of an entry's second field marks a subdirectory; the other 31 bits are an offset
  // from the resource root. The bit alone therefore points at the root itself.
  constexpr std::uint32_t kDirectory = 0x80000000u;
  struct Row {
    const char* damage;
    std::function<void(PeImageEditor&)> apply;
  };
  const std::vector<Row> rows = {
      {"PE header offset past the end",
       [](PeImageEditor& f) { f.PutU32(0x3C, static_cast<std::uint32_t>(f.bytes().size())); }},
      {"PE signature", [](PeImageEditor& f) { f.PutU32(f.PeHeader(), 0x00004551u); }},
      {"optional header magic", [](PeImageEditor& f) { f.PutU16(f.OptionalHeader(), 0x10C); }},
      {"optional header larger than the file",
       [](PeImageEditor& f) { f.PutU16(f.PeHeader() + 20, 0xFFFF); }},
      {"section table past the end",
       [](PeImageEditor& f) { f.PutU16(f.SectionCountField(), 0xFFFF); }},
      {"section data starts past the end",
       [](PeImageEditor& f) {
         f.PutU32(f.LastSection() + 20, static_cast<std::uint32_t>(f.bytes().size()));
       }},
      {"section data larger than the file",
       [](PeImageEditor& f) { f.PutU32(f.LastSection() + 16, 0x7FFFFFFFu); }},
      {"resource directory in no section",
       [](PeImageEditor& f) { f.PutU32(f.ResourceAddressField(), 0x00F00000u); }},
      {"root entry count past the section",
       [](PeImageEditor& f) { f.PutU16(f.ResourceRoot() + 14, 0xFFFF); }},
      {"string type leads back to the root",
       [](PeImageEditor& f) { f.PutU32(f.StringTypeEntry() + 4, kDirectory); }},
      {"string type leads to a data entry",
       [](PeImageEditor& f) {
         f.PutU32(f.StringTypeEntry() + 4, f.U32(f.StringTypeEntry() + 4) & ~kDirectory);
       }},
      {"block leads to its own directory",
       [](PeImageEditor& f) {
         const std::size_t blocks = f.Target(f.StringTypeEntry());
         // The entry still looks like a proper subdirectory, so following subdirectories without a
         // depth limit would never end here.
         f.PutU32(f.BlockEntry(kBlockOf2000) + 4, kDirectory | f.TreeOffset(blocks));
       }},
      {"block directory past the section",
       [](PeImageEditor& f) {
         f.PutU32(f.BlockEntry(kBlockOf2000) + 4, kDirectory | 0x7FFFFFF0u);
       }},
      {"language leads to its own directory",
       [](PeImageEditor& f) {
         const std::size_t languages = f.LanguageDirectory(kBlockOf2000);
         f.PutU32(f.Entry(languages, 0) + 4, kDirectory | f.TreeOffset(languages));
       }},
      {"data entry past the section",
       [](PeImageEditor& f) {
         // With the high bit clear the target counts as a data entry, so this tests the bounds of
         // that step and not of a directory.
         f.PutU32(f.Entry(f.LanguageDirectory(kBlockOf2000), 0) + 4, 0x7FFFFFF0u);
       }},
      {"string data in no section",
       [](PeImageEditor& f) { f.PutU32(f.FirstDataEntry(kBlockOf2000), 0x00F00000u); }},
      {"string data past its section",
       [](PeImageEditor& f) { f.PutU32(f.FirstDataEntry(kBlockOf2000) + 4, 0x00100000u); }},
      {"a length past its block",
       [](PeImageEditor& f) {
         // A data entry holds an RVA, hence the conversion to a file offset. The block starts with
         // the length of its first string in UTF-16 units, so 0xFFFF claims 131070 bytes. The last
         // row instead shrinks the block to 10 bytes, a length field and the four units of "EN 0",
         // leaving nothing for the other 15 strings.
         f.PutU16(f.FileOffset(f.U32(f.FirstDataEntry(kBlockOf2000))), 0xFFFF);
       }},
      {"a block shorter than its 16 strings",
       [](PeImageEditor& f) { f.PutU32(f.FirstDataEntry(kBlockOf2000) + 4, 2 + 2 * 4); }},
  };
  const std::string original = Fixture("full");
  ASSERT_TRUE(PeStringTable::Parse(original).has_value());
  for (const Row& row : rows) {
    // Each row starts from a fresh copy, so that a refusal is due to its damage alone.
    PeImageEditor image(original);
    row.apply(image);
    // Had the edit written the values already there, the refusal below would say nothing about the
    // damage.
    ASSERT_NE(image.bytes(), original) << row.damage;
    EXPECT_FALSE(PeStringTable::Parse(image.bytes()).has_value()) << row.damage;
  }
}

// Whatever a single damaged byte does to the answer, reading stays inside the
// file (the sanitizer build checks every access).
TEST_F(PeStringTableTest, SurvivesAnySingleDamagedByte) {
  const std::string original = Fixture("full");
  std::size_t refused = 0;
  std::size_t longest = 0;
  std::string bytes = original;
  for (std::size_t at = 0; at < original.size(); ++at) {
    // Where the file already holds one of the two values, that pass parses the unchanged library.
    for (const char value : {'\x00', '\xFF'}) {
      bytes[at] = value;
      const std::optional<PeStringTable> table = PeStringTable::Parse(bytes);
      if (!table)
        ++refused;
      // Each run of 29 ids touches three blocks: 999 to 1027 lies in blocks 63 to 65, and 1998 to
      // 2026 in blocks 125 to 127. The second run includes the long text, 2003.
      for (const int first : {999, 1998}) {
        for (int id = first; table && id <= first + 28; ++id) {
          longest = std::max(longest, table->Load(id).size());
        }
      }
    }
    // The buffer is reused for the whole run, so without this the damage would pile up.
    bytes[at] = original[at];
  }
  EXPECT_GT(refused, 0u);
  // The 1500 units of id 2003 reach the default cut of 1023, and no damaged length may get a
  // longer string out of Load.
  EXPECT_EQ(longest, 1023u);
}

}  // namespace
}  // namespace orlix
