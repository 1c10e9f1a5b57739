#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

// Values of INI-style settings files, read through the system's settings
// reader. A file stored in UTF-8 with a signature is handed to it only as a
// UTF-16LE copy in the user's private temporary folder; any other file is
// handed over as it stands.
namespace orlix {

// Settings files hold a few lines; a larger one is not copied, and where
// the launcher reads files itself it is not read at all, which bounds the
// memory and time one lookup can take.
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
