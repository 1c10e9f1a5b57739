/*
 * Pins down the conversions between UTF-8 or ANSI bytes and UTF-16 text: round trips, malformed
 * input, names holding a NUL and the ANSI code page. Characters beyond ASCII are written as
 * escapes, so the encoding of the source file plays no part.
 */
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

namespace orlix {
namespace {

TEST(WideText, CarriesEveryCharacterBothWays) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
  };
  // U+1F4C4 needs two UTF-16 units: less 0x10000 it is 0xF4C4, whose upper bits 0x3D and lower ten
  // bits 0xC4 give D83D and DCC4.
  const Case cases[] = {
      {"empty", "", L""},
      {"ascii", "C:\\ProgramData\\ORLIX", L"C:\\ProgramData\\ORLIX"},
      {"japanese", "\xE3\x83\x9E\xE3\x83\x8B\xE3\x83\xA5\xE3\x82\xA2\xE3\x83\xAB",
       L"\u30DE\u30CB\u30E5\u30A2\u30EB"},
      {"beyond the basic plane", "\xF0\x9F\x93\x84", L"\xD83D\xDCC4"},
      {"inner NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToWide(c.utf8), c.wide);
    EXPECT_EQ(ToUtf8(c.wide), c.utf8);
  }
}

TEST(WideText, MalformedTextBecomesReplacementCharacters) {
  // The literal is split because b is a hex digit and would be read as part of the escape.
  EXPECT_EQ(ToWide("a\xFF"
                   "b"),
            L"a\uFFFDb");
  // Half a surrogate pair has no UTF-8 form; EF BF BD is U+FFFD.
  EXPECT_EQ(ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(WideText, ANameWithANulIsRefused) {
  // A call that takes a zero-ended name would see just MODELLOG.TXT, a different file from the one
  // named.
  EXPECT_FALSE(ToWideName(std::string("MODELLOG.TXT\0.exe", 18)).has_value());
  EXPECT_EQ(ToWideName("MODELLOG.TXT"), std::optional<std::wstring>(L"MODELLOG.TXT"));
  EXPECT_EQ(ToWideName(""), std::optional<std::wstring>(L""));
}

TEST(WideText, TheAnsiCodePageIsReadAsSuch) {
  if (::GetACP() != 1252)
    GTEST_SKIP() << "the case is written for code page 1252";
  EXPECT_EQ(ToUtf8(ToWide("caf\xE9 \x80", CP_ACP)), "caf\xC3\xA9 \xE2\x82\xAC");
}

}  // namespace
}  // namespace orlix
