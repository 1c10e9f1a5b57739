// One limit on the text of a document, on every platform: a run of character
// data longer than kMaxXmlTextBytes, whether written out or brought by the
// document's own entities, makes the document broken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/localized_texts.h"
#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

// A complete catalogue under the file limit whose description is `repeats`
// references to an entity of 2,000,000 bytes, followed by `tail`.
std::string ExpandingCatalogue(int repeats, const std::string& tail) {
  std::string references;
  for (int i = 0; i < repeats; ++i)
    references += "&big;";
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY big \"" + std::string(2'000'000, 'x') +
         "\">]>\n<r><DeviceID>XP-1</DeviceID><DriverName>D</DriverName><ManualType>OG</ManualType>"
         "<Language>EN</Language><FileName>manual.pdf</FileName><ManualExp>" +
         references + tail + "</ManualExp></r>\n";
}

TEST(XmlTextLimitTest, ACatalogueWhoseEntitiesExpandPastTheLimitIsBroken) {
  if (test::UnderWine()) {
    GTEST_SKIP() << "Wine's DOM shows no content below an entity reference, only in its "
                    "element's text; Windows' shows the expansion as the reference's children";
  }
  struct Case {
    const char* name;
    std::string tail;
    bool loads;
  };
  const Case cases[] = {
      {"exactly the limit", "", true},
      {"one byte past it", "y", false},
  };
  static_assert(kMaxXmlTextBytes == 5 * 2'000'000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeMachine machine;
    machine.AddCatalogue("P", "opeg", "EN", ExpandingCatalogue(5, c.tail));
    const std::string path =
        test::JoinPath({machine.CategoryFolder("P", "opeg", "EN"), "MANUINFO.XML"});
    EXPECT_EQ(IsCompleteCatalogue(machine.services(), path), c.loads);
    EXPECT_EQ(ReadCatalogueValue(machine.services(), "FileName", path),
              c.loads ? "manual.pdf" : "");
    EXPECT_EQ(ReadCatalogueValue(machine.services(), "ManualExp", path).size(),
              c.loads ? kMaxXmlTextBytes : 0u);
  }
}

// LOCALIZE.XML has no size limit of its own; a text past the limit breaks the
// whole file, so the defaults stand.
TEST(XmlTextLimitTest, ATextsFileWithATextPastTheLimitGivesTheDefaults) {
  for (const std::size_t length : {kMaxXmlTextBytes, kMaxXmlTextBytes + 1}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'a');
    test::FakeMachine machine;
    machine.AddProgramFile("LOCALIZE.XML",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>"
                           "<STR2><EN>Title</EN></STR2><STR3><EN>" +
                               text + "</EN></STR3></Texts>\n");
    const std::vector<std::string> texts = LoadLocalizedTexts(machine.services(), "EN");
    const bool loads = length <= kMaxXmlTextBytes;
    EXPECT_EQ(texts[2], loads ? "Title" : "ORLIX Manuals");
    EXPECT_EQ(texts[3].size(), loads ? length : 0u);
  }
}

}  // namespace
}  // namespace orlix
