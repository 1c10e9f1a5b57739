#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/settings_file_reader.h"
#include "platform/user_files.h"

// The launcher's own reader of settings files, where the system has none.
//
// How a file is read:
// - In UTF-16LE with a byte order mark, UTF-8 with a signature, or else the
//   locale's narrow encoding.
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
// - Files larger than kSettingsFileLimit give no values at all; in UTF-16,
//   where the same text takes up to four times the bytes, the limit is four
//   times as large.
namespace orlix {

[[nodiscard]] std::unique_ptr<SettingsFileReader> MakeLinuxSettingsReader(
    const FileSystem& files, const UserFiles& userFiles);

}  // namespace orlix
