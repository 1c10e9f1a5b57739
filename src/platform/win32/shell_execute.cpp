// The desktop shell through ShellExecuteExW.
//
// Implements: files and web addresses through the one call with the verb
// "open", no owner window, shown normally; the shell's own prompts forbidden
// or allowed as asked; the process handle closed at once, never waited for; a
// refusal for want of an associated program told apart from every other.
// Lacks: folders, which are refused rather than shown in the file manager.
#include "platform/win32/shell_execute.h"

#include <windows.h>
// After the Windows headers it needs.
#include <shellapi.h>

#include <string>

#include "common/text.h"

namespace orlix {

namespace {

bool IsWebAddress(std::string_view target) {
  const auto startsWith = [target](std::string_view prefix) {
    return target.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(target.substr(0, prefix.size()), prefix);
  };
  return startsWith("http://") || startsWith("https://");
}

// hInstApp carries an error number in a handle's type.
INT_PTR ErrorNumberOf(const SHELLEXECUTEINFOW& request) {
  return reinterpret_cast<INT_PTR>(request.hInstApp);
}

class ShellExecuteShell final : public Shell {
 public:
  [[nodiscard]] ShellOutcome Open(std::string_view fileOrAddress, ShellUi ui) const override {
    // An empty name would open the working folder; a NUL would name
    // something shorter.
    if (fileOrAddress.empty() || fileOrAddress.find('\0') != std::string_view::npos)
      return ShellOutcome::Failed;
    const std::wstring target = Utf8ToWide(fileOrAddress);
    // A catalogue without a file name names its own folder: no manual.
    if (!IsWebAddress(fileOrAddress)) {
      const DWORD attributes = ::GetFileAttributesW(target.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ShellOutcome::Failed;
    }

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof(request);
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_UNICODE;
    if (ui == ShellUi::Forbidden)
      request.fMask |= SEE_MASK_FLAG_NO_UI;
    request.hwnd = nullptr;
    request.lpVerb = L"open";
    request.lpFile = target.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&request) != FALSE) {
      if (request.hProcess != nullptr)
        ::CloseHandle(request.hProcess);
      return ShellOutcome::Opened;
    }
    const DWORD lastError = ::GetLastError();
    const INT_PTR error = ErrorNumberOf(request);
    if (error == SE_ERR_NOASSOC || error == SE_ERR_ASSOCINCOMPLETE ||
        lastError == ERROR_NO_ASSOCIATION) {
      return ShellOutcome::NoAssociation;
    }
    return ShellOutcome::Failed;
  }
};

}  // namespace

std::unique_ptr<Shell> MakeShellExecuteShell() {
  return std::make_unique<ShellExecuteShell>();
}

}  // namespace orlix
