// orlix-manuals: the launcher's entry point. The startup runs on the Linux
// services; the Qt host is loaded only when a window or a message box is
// needed.
#include <string_view>
#include <vector>

#include "catalogue/folders.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/qt_host_loader.h"
#include "platform/linux/unix_instance_marker.h"
#include "startup/zindra_app.h"

int main(int argc, char** argv) {
  // Outlives the platform, whose shell asks it for launch tokens.
  orlix::HostLaunchTokens launchTokens;
  orlix::LinuxPlatformOptions options = orlix::OptionsFromEnvironment();
  options.launchTokens = &launchTokens;
  const orlix::LinuxPlatform platform(options);
  const orlix::Services& services = platform.services();

  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);

  orlix::UnixInstanceMarker marker;
  // Declared after the marker, so the window system goes first at exit.
  orlix::QtHostLoader ui(orlix::GetProgramFolder(services));
  launchTokens.From(ui);
  orlix::CZindraApp application(services, marker, ui);
  application.InitInstance(arguments);
  return 0;
}
