#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services.h"

// The Windows services of the launcher, each the service the Windows program
// was first written for: the registry's products key, the shell's folders,
// the file API, MSXML 3.0 through COM, ShellExecuteExW, LoadLibraryW, the
// user's locale and geography, and the program's version resource.
namespace orlix {

// Where a machine keeps what the launcher reads and writes. The program uses
// the defaults; tests move every location into a place of their own.
struct Win32PlatformOptions {
  // The products key below HKEY_LOCAL_MACHINE (64-bit view), or, when
  // productsKeyInCurrentUser is set, below HKEY_CURRENT_USER.
  std::wstring productsKey = L"SOFTWARE\\ORLIX\\ORLIX Manual Launcher";
  bool productsKeyInCurrentUser = false;
  // Empty: the shell's all-users application data folder, its program files
  // folder, the running module's file and GetTempPathW's folder.
  std::string commonDataFolder;
  std::string programFilesFolder;
  std::string programFile;
  // Tests: the running program can't be looked up, as when
  // GetModuleFileNameW fails; programFile is then ignored.
  bool programFileUnknown = false;
  std::string tempFolder;
  // 0: the user's own locale (GetUserDefaultLCID); the geographical nation
  // then follows GetUserGeoID, else the locale's territory.
  std::uint32_t lcid = 0;
  // Empty: the build's defaults.
  std::string redirectorHost;
  std::string downloadHost;
};

// Reads the ORLIX_REDIRECTOR_HOST and ORLIX_DOWNLOAD_HOST overrides.
[[nodiscard]] Win32PlatformOptions OptionsFromEnvironment();

// Owns the Windows implementation of every service and hands the core its
// set. COM is initialised for the calling thread while it lives.
class Win32Platform {
 public:
  explicit Win32Platform(Win32PlatformOptions options);
  ~Win32Platform();
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  [[nodiscard]] const Services& services() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace orlix
