#include "platform/linux/linux_settings_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/text.h"
#include "version/settings_reader.h"

namespace orlix {

namespace {

// Each byte of an accepted UTF-8 file becomes at most four bytes in UTF-16
// (a lone LF turns into CR LF), so the launcher's copy of one is always read.
constexpr std::size_t kUtf16Limit = kUtf16LeMark.size() + 4 * kSettingsFileLimit;

std::string_view WithoutQuotes(std::string_view value) {
  // A lone quote is its own front and back; without the size check, its length minus 2 would wrap.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The lookup in decoded (UTF-8) text.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
  // Before any header the section is "", and it is the first of its name.
  bool searching = section.empty();
  bool begun = searching;
  std::optional<std::string> found;
  ForEachLine(text, [&](std::string_view line) {
    line = TrimAsciiWhitespace(line.substr(0, line.find('\0')));
    if (line.empty() || line.front() == ';')
      return true;
    if (const std::size_t close = line.rfind(']');
        line.front() == '[' && close != std::string_view::npos) {
      const std::string_view name = TrimAsciiWhitespace(line.substr(1, close - 1));
      searching = !begun && EqualsIgnoringAsciiCase(name, section);
      begun = begun || searching;
      return true;
    }
    const std::size_t equals = line.find('=');
    if (searching && equals != std::string_view::npos &&
        EqualsIgnoringAsciiCase(TrimAsciiWhitespace(line.substr(0, equals)), key)) {
      found = std::string(WithoutQuotes(TrimAsciiWhitespace(line.substr(equals + 1))));
    }
    return !found;
  });
  return found;
}

enum class ByteOrder { kLittleEndian, kBigEndian };

// A last odd byte is dropped, as the system's reader drops it.
std::string DecodeUtf16(std::string_view bytes, ByteOrder order) {
  const std::size_t high = order == ByteOrder::kBigEndian ? 0 : 1;
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1 - high]) |
                                          (static_cast<unsigned char>(bytes[i + high]) << 8)));
  }
  return Utf16ToUtf8(units);
}

class LinuxSettingsReader final : public SettingsFileReader {
 public:
  LinuxSettingsReader(const FileSystem& files, const UserFiles& userFiles)
      : files_(files), userFiles_(userFiles) {}

  [[nodiscard]] std::u16string Read(std::string_view path, std::string_view section,
                                    std::string_view key, std::size_t bufferChars) const override {
    if (bufferChars == 0)
      return {};
    const std::optional<std::string> text = Text(path);
    if (!text)
      return {};
    std::u16string value = Utf8ToUtf16(FindValue(*text, section, key).value_or(std::string()));
    // One unit of bufferChars is held back: with 5, "abcdef" becomes "abcd". Zero is turned away
    // above, as 0 - 1 would wrap and lift the limit.
    value.resize(std::min(value.size(), bufferChars - 1));
    return value;
  }

 private:
  // The file's text as UTF-8, or nothing when it can't be read or is too large.
  [[nodiscard]] std::optional<std::string> Text(std::string_view path) const {
    const std::optional<std::string> bytes = files_.ReadFile(path, kUtf16Limit + 1, Links::Follow);
    if (!bytes)
      return std::nullopt;
    const std::string_view content = *bytes;
    // Windows' reader takes either byte order by its mark.
    for (const auto& [mark, order] : {std::pair{kUtf16LeMark, ByteOrder::kLittleEndian},
                                      std::pair{kUtf16BeMark, ByteOrder::kBigEndian}}) {
      if (!content.starts_with(mark))
        continue;
      if (content.size() > kUtf16Limit)
        return std::nullopt;
      return DecodeUtf16(content.substr(mark.size()), order);
    }
    if (content.size() > kSettingsFileLimit)
      return std::nullopt;
    if (content.starts_with(kUtf8Signature))
      return Utf16ToUtf8(Utf8ToUtf16(content.substr(kUtf8Signature.size())));
    return userFiles_.NarrowToUtf8(content);
  }

  const FileSystem& files_;
  const UserFiles& userFiles_;
};

}  // namespace

std::unique_ptr<SettingsFileReader> MakeLinuxSettingsReader(const FileSystem& files,
                                                            const UserFiles& userFiles) {
  return std::make_unique<LinuxSettingsReader>(files, userFiles);
}

}  // namespace orlix
