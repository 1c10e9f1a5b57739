// The texts the launcher's packages install, read through this platform's
// own XML reader, as the launcher reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/language.h"
#include "catalogue/localized_texts.h"
#include "common/text.h"
#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

class ShippedTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(ORLIX_SHIPPED_TEXTS, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty()) << ORLIX_SHIPPED_TEXTS;
    machine_.AddProgramFile("LOCALIZE.XML", bytes);
  }

  std::vector<std::string> Load(std::string_view code) {
    return LoadLocalizedTexts(machine_.services(), code);
  }

  test::FakeMachine machine_;
};

// Whether the text holds a letter of the Hebrew or Arabic script.
bool HasRightToLeftLetters(const std::string& text) {
  // Both scripts lie in the basic plane: one UTF-16 unit per letter.
  for (const char16_t c : Utf8ToUtf16(text)) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF))
      return true;
  }
  return false;
}

TEST_F(ShippedTextsTest, EveryLanguageOfTheTableHasEveryTextInItsOwnWords) {
  const std::vector<std::string> english = Load("EN");
  for (const std::string_view code : kLanguageList) {
    SCOPED_TRACE(code);
    const std::vector<std::string> texts = Load(code);
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kLocalizedTextCount));
    for (int n = 0; n < kLocalizedTextCount; ++n) {
      const std::string& text = texts[static_cast<std::size_t>(n)];
      EXPECT_FALSE(text.empty()) << "text " << n;
      // A stray blank or line break would show in a caption.
      EXPECT_EQ(text.find_first_of("\t\r\n"), std::string::npos) << "text " << n;
      EXPECT_FALSE(text.starts_with(' ') || text.ends_with(' ')) << "text " << n;
    }
    // The maker's name is written alike in every language.
    EXPECT_NE(texts[2].find("ORLIX"), std::string::npos) << texts[2];
    EXPECT_NE(texts[20].find("ORLIX"), std::string::npos) << texts[20];
    if (code != "EN") {
      for (const int n : {3, 9, 10, 11, 12, 16, 20, 22, 23})
        EXPECT_NE(texts[static_cast<std::size_t>(n)], english[static_cast<std::size_t>(n)])
            << "text " << n << " is the English one";
    }
    // Right-to-left languages in their own script; all others without it.
    for (const int n : {3, 5, 9, 14, 23})
      EXPECT_EQ(HasRightToLeftLetters(texts[static_cast<std::size_t>(n)]), IsRightToLeft(code))
          << "text " << n;
  }
}

}  // namespace
}  // namespace orlix
