#pragma once

#include <memory>
#include <string>

#include "platform/application_chooser.h"
#include "platform/launch_token.h"
#include "platform/services.h"

namespace orlix {

// The user's locale settings, in the order the C library consults them.
struct LocaleVariables {
  std::string lcAll;
  std::string lcMessages;
  std::string lang;
  std::string lcCtype;  // names the narrow encoding, with LC_ALL and LANG
};

struct LinuxPlatformOptions {
  // Prefix of every machine-wide location; empty means "/".
  std::string sysroot;
  // The link that names the running program.
  std::string programLink = "/proc/self/exe";
  LocaleVariables locale;
  std::string xdgRuntimeDir;
  std::string tmpDir;
  // Empty: the build's defaults.
  std::string redirectorHost;
  std::string downloadHost;
  // Startup tokens for the programs the shell starts; must outlive the
  // platform. None: the token the launcher was started with, once.
  LaunchTokenSource* launchTokens = nullptr;
  // Where no application is associated with a file, the user's choice of
  // one; must outlive the platform. None: no choice is offered.
  ApplicationChooser* chooser = nullptr;
};

// Reads ORLIX_SYSROOT, the locale variables, the temporary folders and the
// ORLIX_REDIRECTOR_HOST and ORLIX_DOWNLOAD_HOST overrides.
[[nodiscard]] LinuxPlatformOptions OptionsFromEnvironment();

// Owns the Linux implementation of every service and hands the core its set.
class LinuxPlatform {
 public:
  explicit LinuxPlatform(LinuxPlatformOptions options);
  ~LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  [[nodiscard]] const Services& services() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace orlix
