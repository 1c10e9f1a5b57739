// The Windows services assembled into the core's set, each one relocatable
// for tests through Win32PlatformOptions. COM (for MSXML) is initialised
// first and uninitialised last.
#include "platform/win32/win32_platform.h"

#include <objbase.h>
#include <windows.h>

#include "platform/win32/msxml_parser.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_diagnostics.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_library_loader.h"
#include "platform/win32/win32_machine_folders.h"
#include "platform/win32/win32_product_store.h"
#include "platform/win32/win32_settings_reader.h"
#include "platform/win32/win32_string_libraries.h"
#include "platform/win32/win32_system_info.h"
#include "platform/win32/win32_user_files.h"
#include "platform/win32/win32_user_locale.h"

namespace orlix {

namespace {

// An unset or empty variable gives the empty text.
std::string Variable(const wchar_t* name) {
  // Without a buffer the call returns the size including the terminator, with one the length
  // without it: for "abc" that is 4, then 3, and the text is cut to 3.
  const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0)
    return {};
  std::wstring value(needed, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), needed);
  // A length of needed or more means the variable grew between the two calls; it then counts as
  // unset instead of being returned in part.
  if (length == 0 || length >= needed)
    return {};
  value.resize(length);
  return ToUtf8(value);
}

// COM for the thread, balanced only when this call took part in it.
class ComForThread {
 public:
  // S_FALSE, for a thread already initialised this way, is a success and needs its own
  // CoUninitialize. RPC_E_CHANGED_MODE is a failure and must not be balanced.
  ComForThread() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComForThread() {
    if (initialised_)
      ::CoUninitialize();
  }
  ComForThread(const ComForThread&) = delete;
  ComForThread& operator=(const ComForThread&) = delete;

 private:
  bool initialised_;
};

}  // namespace

// Only the two hosts come from the environment; an unset one stays empty, and Win32SystemInfo then
// puts the build's default in its place.
Win32PlatformOptions OptionsFromEnvironment() {
  Win32PlatformOptions options;
  options.redirectorHost = Variable(L"ORLIX_REDIRECTOR_HOST");
  options.downloadHost = Variable(L"ORLIX_DOWNLOAD_HOST");
  return options;
}

// Members are built in the order they are declared and destroyed in reverse, so each has to stand
// below those its initialiser uses.
struct Win32Platform::Parts {
  explicit Parts(const Win32PlatformOptions& options)
      : folders({options.programFile, options.commonDataFolder, options.programFilesFolder,
                 options.programFileUnknown}),
        products(options.productsKeyInCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                 options.productsKey),
        locale(MakeWin32UserLocale(options.lcid)),
        xml(MakeMsxmlParser()),
        shell(MakeShellExecuteShell()),
        libraries(MakeWin32LibraryLoader(folders)),
        system(MakeWin32SystemInfo(options.redirectorHost, options.downloadHost)),
        userFiles(MakeWin32UserFiles(options.tempFolder)),
        stringLibraries(MakeWin32StringLibraries(files)),
        settings(MakeWin32SettingsReader()),
        diagnostics(MakeWin32Diagnostics()),
        services{files,      folders, products,   *locale,          *xml,      *shell,
                 *libraries, *system, *userFiles, *stringLibraries, *settings, *diagnostics} {}

  // First, so that the XML parser is destroyed before CoUninitialize runs.
  ComForThread com;
  // The string libraries keep a reference to this object, so it must stay above them.
  Win32FileSystem files;
  Win32MachineFolders folders;
  Win32ProductStore products;
  std::unique_ptr<UserLocale> locale;
  std::unique_ptr<XmlParser> xml;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<LibraryLoader> libraries;
  std::unique_ptr<SystemInfo> system;
  std::unique_ptr<UserFiles> userFiles;
  std::unique_ptr<StringLibraries> stringLibraries;
  std::unique_ptr<SettingsFileReader> settings;
  std::unique_ptr<Diagnostics> diagnostics;
  // Last, because its initialiser dereferences the pointers above.
  Services services;
};

Win32Platform::Win32Platform(Win32PlatformOptions options)
    : parts_(std::make_unique<Parts>(options)) {}

// Defined here, where Parts is complete: unique_ptr can't delete a type that is only declared, as
// in the header.
Win32Platform::~Win32Platform() = default;

const Services& Win32Platform::services() const {
  return parts_->services;
}

}  // namespace orlix
