#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

// Values of INI-style settings files: sections in square brackets holding
// key=value lines. A file stored in UTF-8 with a signature is read through a
// UTF-16LE copy in the user's private temporary folder; any other file is
// read as it stands, in UTF-16LE with a byte order mark, UTF-8 with a
// signature, or else the locale's narrow encoding.
//
// How a file is read:
// - Lines end at CR LF, LF or a lone CR. A NUL ends its line's content: the
//   rest of that line is ignored.
// - Blanks and tabs around section names, key names, "=" and values are
//   dropped; then one matching pair of '"' or '\'' around the value goes.
// - Section and key names compare ignoring ASCII letter case. Only the first
//   section of a name is searched, and in it the first key of a name wins.
//   Keys before any section belong to the section "".
// - A line starting with ';' (after blanks and tabs) is a comment; '#' is an
//   ordinary character, and a ';' inside a value belongs to the value. A line
//   with no "=" that is no section header is ignored.
// - Files larger than kSettingsFileLimit give no values at all.
namespace orlix {

// Settings files hold a few lines; a larger file is not read at all, which
// bounds the memory and time one lookup can take.
inline constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

// The value of the key in the section; empty when the file, the section or
// the key is missing, or a UTF-8 file could not be copied safely.
[[nodiscard]] std::string ReadSettingsValue(const Services& services, std::string_view path,
                                            std::string_view section, std::string_view key);

// The file is longer than 3 bytes and starts with EF BB BF.
[[nodiscard]] bool IsUtf8WithSignature(const Services& services, std::string_view path);

// Writes the UTF-16LE copy of a UTF-8 file (each line followed by CR LF)
// and gives its path. A source that can't be read leaves an empty copy.
// Nothing when the copy's folders can't be made this user's private ones
// or the copy can't be written: no copy is then to be read at all.
[[nodiscard]] std::optional<std::string> MakeUtf16Copy(const Services& services,
                                                       std::string_view source);

// The user's temporary folder with a trailing separator, or empty.
[[nodiscard]] std::string GetTempFolder(const Services& services);

}  // namespace orlix
