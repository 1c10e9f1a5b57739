#include "version/settings_reader.h"

#include <algorithm>

#include "common/text.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/user_files.h"

namespace orlix {

namespace {

constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// Each source byte becomes at most four bytes of the copy (a lone LF turns
// into CR LF in UTF-16), so a copy of an accepted source is always read.
constexpr std::size_t kCopyLimit = kUtf16LeMark.size() + 4 * kSettingsFileLimit;

// The settings reader's buffer starts at, and grows by, this many UTF-16 units.
constexpr std::size_t kBufferStep = 1024;

// Calls `visit` with each line, without its line end (CR LF, LF or CR),
// while it answers true.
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

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view WithoutQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The settings reader's lookup in decoded (UTF-8) text.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
  // Before any header the section is "", and it is the first of its name.
  bool searching = section.empty();
  bool begun = searching;
  std::optional<std::string> found;
  ForEachLine(text, [&](std::string_view line) {
    line = TrimBlanks(line.substr(0, line.find('\0')));
    if (line.empty() || line.front() == ';')
      return true;
    if (const std::size_t close = line.rfind(']');
        line.front() == '[' && close != std::string_view::npos) {
      const std::string_view name = TrimBlanks(line.substr(1, close - 1));
      searching = !begun && EqualsIgnoringAsciiCase(name, section);
      begun = begun || searching;
      return true;
    }
    const std::size_t equals = line.find('=');
    if (searching && equals != std::string_view::npos &&
        EqualsIgnoringAsciiCase(TrimBlanks(line.substr(0, equals)), key)) {
      found = std::string(WithoutQuotes(TrimBlanks(line.substr(equals + 1))));
    }
    return !found;
  });
  return found;
}

std::string DecodeUtf16Le(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return Utf16ToUtf8(units);
}

void AppendUtf16Le(std::string& out, std::u16string_view units) {
  for (const char16_t unit : units) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

// The file's text as UTF-8, or nothing when it can't be read or is too large.
std::optional<std::string> SettingsText(const Services& services, std::string_view path,
                                        std::size_t limit, Links links) {
  const std::optional<std::string> bytes = services.files.ReadFile(path, limit + 1, links);
  if (!bytes || bytes->size() > limit)
    return std::nullopt;
  const std::string_view content = *bytes;
  if (content.starts_with(kUtf16LeMark))
    return DecodeUtf16Le(content.substr(kUtf16LeMark.size()));
  if (content.starts_with(kUtf8Signature))
    return Utf16ToUtf8(Utf8ToUtf16(content.substr(kUtf8Signature.size())));
  return services.userFiles.NarrowToUtf8(content);
}

// What the settings reader copies into a buffer of that many units: the
// value, cut to one unit less than the buffer.
std::size_t CopiedUnits(std::u16string_view value, std::size_t bufferSize) {
  return std::min(value.size(), bufferSize - 1);
}

}  // namespace

std::string ReadSettingsValue(const Services& services, std::string_view path,
                              std::string_view section, std::string_view key) {
  std::string file(path);
  std::size_t limit = kSettingsFileLimit;
  Links links = Links::Follow;
  if (IsUtf8WithSignature(services, path)) {
    std::optional<std::string> copy = MakeUtf16Copy(services, path);
    if (!copy)
      return {};
    file = std::move(*copy);
    limit = kCopyLimit;
    links = Links::DontFollow;
  }
  const std::optional<std::string> text = SettingsText(services, file, limit, links);
  const std::u16string value =
      text ? Utf8ToUtf16(FindValue(*text, section, key).value_or(std::string())) : u"";

  // A count of size - 1 or size - 2 may mean the value was cut.
  std::size_t bufferSize = kBufferStep;
  while (true) {
    const std::size_t count = CopiedUnits(value, bufferSize);
    if (count != bufferSize - 1 && count != bufferSize - 2)
      return Utf16ToUtf8(value.substr(0, count));
    bufferSize += kBufferStep;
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
