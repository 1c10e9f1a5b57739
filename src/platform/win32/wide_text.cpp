// UTF-8 and UTF-16 through MultiByteToWideChar and WideCharToMultiByte.
#include "platform/win32/wide_text.h"

#include <climits>

namespace orlix {

std::wstring ToWide(std::string_view text, UINT codePage) {
  // The converter takes an int length and rejects zero, so empty text and text over INT_MAX bytes
  // both come back as an empty string.
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
    return {};
  const int length = static_cast<int>(text.size());
  // With no buffer this call only measures. The explicit length leaves out a terminator and lets
  // NULs inside the text through: the two UTF-8 bytes of "é" give needed = 1.
  const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0)
    return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  const int written = ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return wide;
}

std::string ToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
    return {};
  const int length = static_cast<int>(text.size());
  const int needed =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0)
    return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  const int written = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed,
                                            nullptr, nullptr);
  narrow.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return narrow;
}

bool IsFullPath(std::wstring_view path) {
  // The character before the colon is not checked. "C:\" just passes with three characters;
  // "C:file" and "C:/file" do not.
  const bool drive = path.size() > 2 && path[1] == L':' && path[2] == L'\\';
  const bool share = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
  return drive || share;
}

std::optional<std::wstring> ToWideName(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    return std::nullopt;
  // Empty text gives an empty string, not nullopt, so a caller that must refuse an empty name
  // tests for it separately.
  return ToWide(text);
}

}  // namespace orlix
