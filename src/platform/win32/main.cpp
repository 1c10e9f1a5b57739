// orlix-manuals.exe: the launcher's entry point on Windows. The startup runs
// on the Windows services; the window host is made when a window or a
// message box is first needed.
#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <shellapi.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/host/win32_host.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_instance_marker.h"
#include "platform/win32/win32_platform.h"
#include "startup/zindra_app.h"

namespace {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr)
    return arguments;
  for (int i = 1; i < count; ++i)
    arguments.push_back(orlix::ToUtf8(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  const orlix::Win32Platform platform(orlix::OptionsFromEnvironment());
  const orlix::Services& services = platform.services();

  const std::vector<std::string> words = CommandLineArguments();
  const std::vector<std::string_view> arguments(words.begin(), words.end());

  orlix::Win32InstanceMarker marker;
  // Declared after the marker, so the window system goes first at exit.
  const std::unique_ptr<orlix::UiHostSource> ui = orlix::MakeProgramUiHostSource(instance);
  orlix::CZindraApp application(services, marker, *ui);
  application.InitInstance(arguments);
  return 0;
}
