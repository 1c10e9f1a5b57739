#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text helpers shared by every subsystem. Strings are UTF-8; where a limit is
// counted in characters it is counted in UTF-16 code units, as the launcher's
// buffers always were. Malformed UTF-8 never fails: each bad byte stands for
// one U+FFFD.
namespace orlix {

[[nodiscard]] char ToUpperAscii(char c);
[[nodiscard]] char ToLowerAscii(char c);
[[nodiscard]] std::string ToUpperAscii(std::string_view text);
[[nodiscard]] std::string ToLowerAscii(std::string_view text);
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Replaces whole, non-overlapping occurrences from left to right; replaced
// text is not searched again.
[[nodiscard]] std::string ReplaceAll(std::string_view text, std::string_view from,
                                     std::string_view to);

// Blanks, tabs, carriage returns and line feeds removed at both ends.
[[nodiscard]] std::string_view TrimAsciiWhitespace(std::string_view text);

// The byte marks that open a UTF-8 file with a signature and a UTF-16 one
// in either byte order.
inline constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

[[nodiscard]] std::size_t Utf16Length(std::string_view utf8);
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view utf16);

// False at the first byte that starts no well-formed sequence: surrogates,
// overlong forms and code points above U+10FFFF are not well formed.
[[nodiscard]] bool IsValidUtf8(std::string_view text);
// Single-byte text (ISO 8859-1) holds every character as one byte of the
// same value, so it can only hold U+0000 to U+00FF.
[[nodiscard]] std::string Latin1ToUtf8(std::string_view latin1);
// Nothing when the text is malformed or holds a character above U+00FF.
[[nodiscard]] std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

// Calls `visit` with each line of the text, without its line end (CR LF, LF
// or a lone CR), while it answers true. No line follows a final line end.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      visit(text.substr(start));
      return;
    }
    if (!visit(text.substr(start, end - start)))
      return;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
}

// Text for calls that take wchar_t strings: UTF-16 where wchar_t has 16 bits
// (Windows), UTF-32 where it has 32 (Linux).
[[nodiscard]] std::wstring Utf8ToWide(std::string_view utf8);
// Unpaired surrogates and values beyond U+10FFFF become U+FFFD.
[[nodiscard]] std::string WideToUtf8(std::wstring_view wide);

// Text from outside, such as a file name, made safe inside one diagnostic
// line and in double quotes: the quote and the backslash are escaped, and so
// is every byte of a control character (C0, DEL, C1), of a line or paragraph
// separator and of malformed UTF-8, as \n, \r, \t or \xHH. Nothing in it
// can end the line or steer a terminal.
[[nodiscard]] std::string QuotedForDiagnostics(std::string_view text);

}  // namespace orlix
