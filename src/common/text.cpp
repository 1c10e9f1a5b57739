/*
 * Converts text between UTF-8, UTF-16, Latin-1 and wchar_t strings, and provides ASCII case
 * folding, replacing, trimming and quoting. The functions that interpret UTF-8 loop over one
 * decoder, which moves their position forward on every call, so the loops end even on damaged
 * input. Output built from code points goes through one encoder, which trusts its callers to pass
 * valid values. The ASCII helpers work byte by byte and leave bytes from 0x80 up alone, so
 * multi-byte characters survive them. No state is kept between calls.
 */
#include "common/text.h"

#include <cstdint>

namespace orlix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos` and advances past it; a malformed sequence
// yields U+FFFD and advances by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  // The caller guarantees pos < text.size(); nothing here checks it.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07u;
    minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // Tested before any continuation byte is read, so a sequence cut off by the end of the text is
  // never read past it.
  if (text.size() - pos < length) {
    ++pos;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      // Skipping only the lead byte lets the next call start on the byte that broke the sequence:
      // E2 82 41 gives U+FFFD twice and then "A", which is not swallowed.
      ++pos;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80, and is refused. The
  // upper bound is needed because leads F4 to F7 can encode values past U+10FFFF.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return value;
}

// Performs no range check, so callers must replace surrogates and values above U+10FFFF first.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

char ToUpperAscii(char c) {
  // The explicit range makes the result independent of the locale, and it is well defined for
  // negative char values, which toupper is not.
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = ToUpperAscii(c);
  return out;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = ToLowerAscii(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToUpperAscii(a[i]) != ToUpperAscii(b[i]))
      return false;
  }
  return true;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern would be found at the same position forever, and the loop below would never
  // end.
  if (from.empty())
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos)
      break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // Resuming behind the match keeps matches from overlapping: "aaa" with "aa" replaced by "b"
    // gives "ba".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// The result points into the caller's text and is valid only as long as that text is.
std::string_view TrimAsciiWhitespace(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Must agree with Utf8ToUtf16: two units from U+10000 up, one for everything else, including
    // each malformed byte.
    units += DecodeUtf8(utf8, pos) >= 0x10000 ? std::size_t{2} : std::size_t{1};
  }
  return units;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      // For U+1F600 the remainder is 0xF600; its upper bits 0x3D give D83D and its lower ten bits
      // 0x200 give DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    char32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
             (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
        ++i;
      } else {
        // Only the lone high surrogate is consumed; the unit after it is examined on its own in
        // the next round.
        cp = kReplacement;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // The length test tells damage from a genuine U+FFFD, which is well formed and takes three
    // bytes (EF BF BD).
    if (DecodeUtf8(text, pos) == kReplacement && pos - start == 1)
      return false;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  // Without the unsigned cast, a byte such as E9 would be negative where char is signed and turn
  // into a huge code point. With it, E9 becomes C3 A9.
  for (const char c : latin1)
    AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Malformed bytes decode to U+FFFD, which is above the range too.
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp > 0xFF)
      return std::nullopt;
    out.push_back(static_cast<char>(cp));
  }
  return out;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  if constexpr (sizeof(wchar_t) == 2) {
    for (const char16_t unit : Utf8ToUtf16(utf8))
      out.push_back(static_cast<wchar_t>(unit));
  } else {
    std::size_t pos = 0;
    while (pos < utf8.size())
      out.push_back(static_cast<wchar_t>(DecodeUtf8(utf8, pos)));
  }
  return out;
}

std::string WideToUtf8(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == 2) {
    std::u16string units;
    units.reserve(wide.size());
    for (const wchar_t unit : wide)
      units.push_back(static_cast<char16_t>(unit));
    return Utf16ToUtf8(units);
  } else {
    std::string out;
    out.reserve(wide.size());
    for (const wchar_t unit : wide) {
      // Where wchar_t is signed, a negative value becomes a very large one here, so the upper
      // bound below catches it too.
      auto cp = static_cast<char32_t>(unit);
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
      AppendUtf8(out, cp);
    }
    return out;
  }
}

std::string QuotedForDiagnostics(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = DecodeUtf8(text, pos);
    const bool malformed = cp == kReplacement && pos - start == 1;
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
    if (!malformed && !control) {
      // Escaping the backslash keeps a literal backslash followed by "n" distinct from an escaped
      // line feed.
      if (cp == '"' || cp == '\\')
        out.push_back('\\');
      out.append(text.substr(start, pos - start));
      continue;
    }
    if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else {
      // Writes the source bytes, not the code point: U+0085 appears as \xC2\x85, and a malformed
      // byte as itself.
      for (std::size_t i = start; i < pos; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        out += "\\x";
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
      }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace orlix
