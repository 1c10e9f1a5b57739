/*
 * Reads one value of an INI file through the system's profile call and returns it as UTF-16, empty
 * when an argument is unusable or the value is missing.
 */
#include "platform/win32/win32_settings_reader.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/win32/wide_text.h"

namespace orlix {

namespace {

class Win32SettingsReader final : public SettingsFileReader {
 public:
  [[nodiscard]] std::u16string Read(std::string_view path, std::string_view section,
                                    std::string_view key, std::size_t bufferChars) const override {
    const std::optional<std::wstring> file = ToWideName(path);
    const std::optional<std::wstring> sectionName = ToWideName(section);
    const std::optional<std::wstring> keyName = ToWideName(key);
    // The profile call looks for a bare file name in the Windows folder, hence the full path.
    // Refusing 0 also keeps bufferChars - 1 below from wrapping round.
    if (!file || !sectionName || !keyName || !IsFullPath(*file) || bufferChars == 0 ||
        bufferChars > MAXDWORD) {
      return {};
    }
    std::wstring buffer(bufferChars, L'\0');
    const DWORD copied =
        ::GetPrivateProfileStringW(sectionName->c_str(), keyName->c_str(), L"", buffer.data(),
                                   static_cast<DWORD>(bufferChars), file->c_str());
    return {reinterpret_cast<const char16_t*>(buffer.data()),
            std::min<std::size_t>(copied, bufferChars - 1)};
  }
};

}  // namespace

std::unique_ptr<SettingsFileReader> MakeWin32SettingsReader() {
  return std::make_unique<Win32SettingsReader>();
}

}  // namespace orlix
