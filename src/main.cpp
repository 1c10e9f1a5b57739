// orlix-manuals: the launcher's entry point. The startup sequence runs here
// on the Linux services; the Qt host is loaded only when a window or a
// message box is needed.
#include <string_view>
#include <vector>

#include "catalogue/localized_texts.h"
#include "platform/linux/linux_platform.h"
#include "platform/user_locale.h"
#include "startup/command_line.h"
#include "startup/language.h"
#include "startup/products.h"

int main(int argc, char** argv) {
  const orlix::LinuxPlatform platform(orlix::OptionsFromEnvironment());
  const orlix::Services& services = platform.services();

  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
  orlix::CMyCommandLineInfo commandLine;
  orlix::ParseCommandLine(commandLine, arguments);

  // FIXME: the window, the single-instance marker and the startup messages
  // follow; until then the startup stops once the product list is known.
  const std::optional<std::string> language =
      orlix::ResolveLanguage(commandLine.GetLanguageValue(), services.locale.DefaultLcid());
  if (!language)
    return 0;
  const std::vector<std::string> texts = orlix::LoadLocalizedTexts(services, *language);
  static_cast<void>(texts);
  static_cast<void>(orlix::EnumerateProducts(services, *language));
  return 0;
}
