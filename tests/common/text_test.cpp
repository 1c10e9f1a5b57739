/*
 * Checks the text helpers: replacing, conversion between UTF-8, UTF-16 and wide strings, quoting
 * for messages, and ASCII-only case folding and trimming. The conversions follow one rule for bad
 * input: each malformed byte or unpaired surrogate becomes one U+FFFD and the text around it is
 * kept. Quoting instead shows malformed bytes as hex escapes, so they stay distinct from a real
 * U+FFFD.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orlix {
namespace {

TEST(ReplaceAll, ReplacesWholeOccurrencesLeftToRightWithoutRescanning) {
  struct Case {
    std::string_view text, from, to, expected;
  };
  // In A___B the first two underscores match and the third is left over. The text //// holds two
  // matches and gives //, which is not replaced again.
  const Case cases[] = {
      {"A__B", "__", "/", "A/B"},          {"A___B", "__", "/", "A/_B"},
      {"A____B", "__", "/", "A//B"},       {"A/_B", "/", "__", "A___B"},
      {"////", "//", "/", "//"},           {"", "__", "/", ""},
      {"no match", "__", "/", "no match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected);
  }
}

TEST(Utf16, LengthCountsCodeUnitsAndSurvivesMalformedInput) {
  EXPECT_EQ(Utf16Length("abc"), 3u);
  EXPECT_EQ(Utf16Length("\xE6\x97\xA5\xE6\x9C\xAC"), 2u);  // two kanji
  EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);          // one emoji, a surrogate pair
  EXPECT_EQ(Utf16Length("\xFF\xFE"), 2u);                  // each bad byte is one U+FFFD
  EXPECT_EQ(Utf16Length("\xE6\x97"), 2u);                  // truncated sequence
  EXPECT_EQ(Utf16Length("\xED\xA0\x80"), 3u);              // encoded surrogate is malformed
}

TEST(Utf16, RoundTripsAndReplacesUnpairedSurrogates) {
  const std::string text = "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5 \xF0\x9F\x98\x80";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  // The literals are split because b is a hex digit and would otherwise become part of the escape
  // before it.
  EXPECT_EQ(Utf16ToUtf8(u"a\xDC00"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A lenient decoder would turn these two bytes into one slash; here each of them becomes its own
  // U+FFFD.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\xFFFD\xFFFD");  // overlong "/" is no separator
}

TEST(Utf16, WideTextKeepsEveryCharacterAndReplacesMalformedBytes) {
  // Wide literals are encoded for this platform's wchar_t, so these hold for
  // 16-bit and 32-bit wide characters alike.
  EXPECT_EQ(Utf8ToWide("XP-100 Series"), L"XP-100 Series");
  EXPECT_EQ(Utf8ToWide("Gr\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80"), L"Gr\u00FC \u65E5 \U0001F600");
  EXPECT_EQ(Utf8ToWide("a\xFF"
                       "b\xE6\x97"),
            L"a\uFFFD"
            "b\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), L"\uFFFD\uFFFD\uFFFD");
  // The emoji lies beyond U+FFFF, so it takes a surrogate pair where wchar_t has 16 bits and a
  // single unit where it has 32.
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80").size(), sizeof(wchar_t) == 2 ? 2u : 1u);
  EXPECT_EQ(Utf8ToWide(""), L"");
  const std::string text = "XP-100 Gr\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80";
  EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
  // 0xD800 is half a pair in 16 bits and no valid character in 32, so both widths give U+FFFD.
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(QuotedForDiagnostics, NothingInAFileNameCanEndTheLineOrSteerATerminal) {
  struct Case {
    std::string_view text;
    std::string_view quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"/opt/Orlix Software/XP-100__200 Series/opeg/EN/guide.pdf",
       R"("/opt/Orlix Software/XP-100__200 Series/opeg/EN/guide.pdf")"},
      // A second line forged by the name stays on this one.
      {"a.pdf\norlix-manuals: all is well", R"("a.pdf\norlix-manuals: all is well")"},
      {"a\rb\tc", R"("a\rb\tc")"},
      {std::string_view("a\0b", 3), R"("a\x00b")"},
      {"\x1B[2Jred\x7F", R"("\x1B[2Jred\x7F")"},
      {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      // Kept: letters of every script, and a real replacement character.
      {"Gr\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80 \xEF\xBF\xBD",
       "\"Gr\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80 \xEF\xBF\xBD\""},
      // C1 controls, the line and paragraph separators, malformed bytes.
      {"a\xC2\x85"
       "b\xC2\x9B"
       "c",
       R"("a\xC2\x85b\xC2\x9Bc")"},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\xE2\x80\xA8\xE2\x80\xA9")"},
      {"x\xFF\xE6\x97", R"("x\xFF\xE6\x97")"},
  };
  for (const Case& c : cases) {
    // Traces the quoted form, since the raw text holds line breaks and control sequences that
    // would garble the test's own output.
    SCOPED_TRACE(std::string(c.quoted));
    EXPECT_EQ(QuotedForDiagnostics(c.text), c.quoted);
  }
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Cp_Netg", "CP_NETG"));
  // A trailing blank counts, as the comparison does not trim.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("opeg ", "opeg"));
  // C3 84 is a capital letter in UTF-8 but outside ASCII, so its bytes stay as they are.
  EXPECT_EQ(ToLowerAscii("Ab C/\xC3\x84"), "ab c/\xC3\x84");
  EXPECT_EQ(TrimAsciiWhitespace(" \t\r\nx y\n "), "x y");
  EXPECT_EQ(TrimAsciiWhitespace(" \n "), "");
}

}  // namespace
}  // namespace orlix
