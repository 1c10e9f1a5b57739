// Settings files stored in UTF-16 big-endian with a byte order mark, which the
// system's settings reader reads as it reads little-endian ones.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/text.h"
#include "version/settings_reader_fixture.h"

namespace orlix {
namespace {

using test::SettingsReaderTest;

// Works on UTF-16 code units, not characters, so U+1F600 comes out as its surrogate pair, D8 3D DE
// 00. It adds no byte order mark; each case puts that in front itself.
std::string Utf16Be(std::string_view utf8) {
  std::string bytes;
  for (const char16_t unit : Utf8ToUtf16(utf8)) {
    // The high byte goes first, which makes the text big-endian: U+65E5 becomes 65 E5.
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
  return bytes;
}

TEST_F(SettingsReaderTest, Utf16BigEndianWithItsMarkIsRead) {
  struct Case {
    const char* label;
    std::string content, expected;
  };
  // The lone 0x0A is half a code unit and must not change the value before it; a file with no text
  // after the mark gives an empty value.
  const Case cases[] = {
      {"CR LF lines, text beyond Latin",
       std::string(kUtf16BeMark) +
           Utf16Be("[Version]\r\nDriverVer=04/01/2015,\xE6\x97\xA5\xF0\x9F\x98\x80\r\n"),
       "04/01/2015,\xE6\x97\xA5\xF0\x9F\x98\x80"},
      {"LF lines, another section first",
       std::string(kUtf16BeMark) + Utf16Be("[Other]\nDriverVer=no\n[Version]\nDriverVer=2\n"), "2"},
      {"an odd last byte", std::string(kUtf16BeMark) + Utf16Be("[Version]\nDriverVer=3") + "\x0A",
       "3"},
      {"only the mark", std::string(kUtf16BeMark), ""},
  };
  for (const Case& c : cases) {
    // A failed EXPECT_EQ doesn't stop the loop, so the label tells which case failed.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Read(Write("VERINFO.OSI", c.content)), c.expected);
  }
}

}  // namespace
}  // namespace orlix
