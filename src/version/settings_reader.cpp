#include "version/settings_reader.h"

#include <limits>
#include <utility>

#include "common/text.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/settings_file_reader.h"
#include "platform/user_files.h"

namespace orlix {

namespace {

// The settings reader's first buffer, in UTF-16 units. It doubles, so a long
// value costs a few reads of its file rather than one per 1024 units; any
// buffer larger than the value gives it whole, so the value is the same.
constexpr std::size_t kFirstBuffer = 1024;

void AppendUtf16Le(std::string& out, std::u16string_view units) {
  for (const char16_t unit : units) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

}  // namespace

std::string ReadSettingsValue(const Services& services, std::string_view path,
                              std::string_view section, std::string_view key) {
  std::string file(path);
  if (IsUtf8WithSignature(services, path)) {
    std::optional<std::string> copy = MakeUtf16Copy(services, path);
    if (!copy)
      return {};
    file = std::move(*copy);
  }
  // A count of size - 1 or size - 2 may mean the value was cut.
  std::size_t bufferSize = kFirstBuffer;
  while (true) {
    const std::u16string value = services.settings.Read(file, section, key, bufferSize);
    if (value.size() != bufferSize - 1 && value.size() != bufferSize - 2)
      return Utf16ToUtf8(value);
    if (bufferSize > std::numeric_limits<std::size_t>::max() / 2)
      return {};
    bufferSize *= 2;
  }
}

bool IsUtf8WithSignature(const Services& services, std::string_view path) {
  const std::optional<std::string> start =
      services.files.ReadFile(path, kUtf8Signature.size() + 1, Links::Follow);
  return start && start->size() > kUtf8Signature.size() && start->starts_with(kUtf8Signature);
}

std::optional<std::string> MakeUtf16Copy(const Services& services, std::string_view source) {
  // Without a temporary folder the copy would land in the working folder.
  const std::string temp = GetTempFolder(services);
  if (temp.empty())
    return std::nullopt;
  // Each level must be this user's own: a link or a folder of another user
  // could redirect the copy or let it be swapped before it is read.
  const std::string outer = temp + "ORLIX";
  const std::string inner = outer + kPathSeparator + "INITEMP";
  if (!services.userFiles.EnsurePrivateFolder(outer) ||
      !services.userFiles.EnsurePrivateFolder(inner)) {
    return std::nullopt;
  }
  const std::string copyPath = inner + kPathSeparator + "OSITEMP.OSI";

  std::string copy(kUtf16LeMark);
  const std::optional<std::string> bytes =
      services.files.ReadFile(source, kSettingsFileLimit + 1, Links::Follow);
  if (bytes && bytes->size() <= kSettingsFileLimit) {
    std::string_view text = *bytes;
    if (text.starts_with(kUtf8Signature))
      text.remove_prefix(kUtf8Signature.size());
    ForEachLine(text, [&copy](std::string_view line) {
      AppendUtf16Le(copy, Utf8ToUtf16(line));
      AppendUtf16Le(copy, u"\r\n");
      return true;
    });
  }
  if (!services.userFiles.ReplacePrivateFile(copyPath, copy))
    return std::nullopt;
  return copyPath;
}

std::string GetTempFolder(const Services& services) {
  std::string folder = services.userFiles.TempFolder();
  if (!folder.empty() && folder.back() != kPathSeparator)
    folder.push_back(kPathSeparator);
  return folder;
}

}  // namespace orlix
