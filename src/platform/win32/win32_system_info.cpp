// OSV from GetVersionExW and the word width, VER from the version resource
// (GetFileVersionInfoW, VerQueryValueW). GetVersionExW gives what the
// program's manifest declares it supports: without a Windows 8.1 or later
// entry there, such systems report 6.2.
#include "platform/win32/win32_system_info.h"

#include <windows.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/wow64.h"

namespace orlix {

namespace {

class Win32SystemInfo final : public SystemInfo {
 public:
  Win32SystemInfo(std::string redirectorHost, std::string downloadHost)
      : redirectorHost_(std::move(redirectorHost)), downloadHost_(std::move(downloadHost)) {
    // Emptiness is the only test: any other text is kept as given.
    if (redirectorHost_.empty())
      redirectorHost_ = ORLIX_DEFAULT_REDIRECTOR_HOST;
    if (downloadHost_.empty())
      downloadHost_ = ORLIX_DEFAULT_DOWNLOAD_HOST;
  }

  [[nodiscard]] OperatingSystemVersion OperatingSystem() const override {
    OperatingSystemVersion version;
    version.family = "WIN";
    // A 64-bit program runs on a 64-bit system only; a 32-bit one asks.
    version.wordWidth = sizeof(void*) == 8 || RunsUnderWow64() ? 64 : 32;
    OSVERSIONINFOEXW info{};
    // The call tells the extended structure from the plain one by this size, so it must be set
    // beforehand.
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // When the call fails, major and minor keep the values a new OperatingSystemVersion starts
    // with, while the family and word width are still reported.
    if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE) {
#pragma GCC diagnostic pop
      version.major = static_cast<int>(info.dwMajorVersion);
      version.minor = static_cast<int>(info.dwMinorVersion);
    }
    return version;
  }

  [[nodiscard]] std::string FileVersionText(const std::string& programFile) const override {
    return FileVersionString(programFile);
  }

  [[nodiscard]] std::string RedirectorHost() const override {
    return redirectorHost_;
  }
  [[nodiscard]] std::string DownloadHost() const override {
    return downloadHost_;
  }

 private:
  std::string redirectorHost_;
  std::string downloadHost_;
};

}  // namespace

// Loads the whole version resource into block, reads its translation table, then tries each pair
// listed there until one has a FileVersion. The pointers VerQueryValueW hands out lead into block,
// so the text is converted before block is destroyed.
std::string FileVersionString(const std::string& file) {
  const std::optional<std::wstring> name = ToWideName(file);
  if (file.empty() || !name)
    return {};
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(name->c_str(), &ignored);
  if (size == 0)
    return {};
  std::vector<unsigned char> block(size);
  if (::GetFileVersionInfoW(name->c_str(), 0, size, block.data()) == FALSE)
    return {};
  void* table = nullptr;
  UINT tableBytes = 0;
  // Each translation is two WORDs, language and code page, so fewer than 4 bytes hold no pair.
  if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &table, &tableBytes) == FALSE ||
      table == nullptr || tableBytes < 4) {
    return {};
  }
  const auto* pairs = static_cast<const WORD*>(table);
  // Counts in WORDs and steps by pairs: 8 bytes are 4 WORDs, so i is 0, then 2. With 6 bytes the
  // odd third WORD is left out.
  for (UINT i = 0; i + 1 < tableBytes / sizeof(WORD); i += 2) {
    // A WORD prints as at most four hex digits, so the path takes 36 characters and a terminator.
    // The pair 0x0409, 0x04B0 gives "\StringFileInfo\040904b0\FileVersion".
    wchar_t subBlock[64];
    std::swprintf(subBlock, sizeof subBlock / sizeof subBlock[0],
                  L"\\StringFileInfo\\%04x%04x\\FileVersion", pairs[i], pairs[i + 1]);
    void* value = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(block.data(), subBlock, &value, &length) != FALSE && value != nullptr) {
      const auto* text = static_cast<const wchar_t*>(value);
      // The length counts the terminator, when there is one.
      std::wstring_view view(text, length);
      // Cuts at the first null, so "1.2" with its terminator, length 4, becomes 3 characters;
      // without a null the whole length is kept.
      if (const std::size_t end = view.find(L'\0'); end != std::wstring_view::npos)
        view = view.substr(0, end);
      // The first string found ends the search, even when it is empty.
      return ToUtf8(view);
    }
  }
  return {};
}

std::unique_ptr<SystemInfo> MakeWin32SystemInfo(std::string redirectorHost,
                                                std::string downloadHost) {
  return std::make_unique<Win32SystemInfo>(std::move(redirectorHost), std::move(downloadHost));
}

}  // namespace orlix
