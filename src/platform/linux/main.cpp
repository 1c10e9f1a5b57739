// orlix-manuals: the launcher's entry point. The startup runs on the Linux
// services; the Qt host is loaded only when a window or a message box is
// needed.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/folders.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/qt_host_loader.h"
#include "platform/linux/unix_instance_marker.h"
#include "startup/zindra_app.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: orlix-manuals [/LA language] [/FR source] [/DRV product]\n"
    "       orlix-manuals --help | --version\n"
    "Opens the manuals of the installed ORLIX products.\n"
    "\n"
    "  /LA language   the language of the window and the manuals, a code such as EN\n"
    "  /FR source     how the launcher was started, such as DESKTOP or STARTMENU\n"
    "  /DRV product   the key name of the product to show first\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "A switch may also begin with \"-\"; its name is matched ignoring letter case.\n";

// The usual words of a command, taken only when one of them is the whole
// command line: anything else, "--HELP" or "--help x" too, keeps the
// launcher's own switch grammar, in which these are unknown switches.
std::optional<std::string_view> InformationAsked(int argc, char** argv) {
  if (argc != 2)
    return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--help" || word == "-h")
    return kUsage;
  if (word == "--version" || word == "-V")
    return "orlix-manuals " ORLIX_VERSION_TEXT "\n";
  return std::nullopt;
}

// A session may start programs with a soft limit on descriptors far below
// what GLib and Qt need once a window runs (each wake-up takes a pipe), and
// leaves raising it to the program, as desktop programs do. Unlimited is
// capped, since some code sizes its tables by the limit.
void RaiseDescriptorLimit() {
  constexpr rlim_t kCap = rlim_t{1} << 20;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return;
  const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kCap : std::min(limit.rlim_max, kCap);
  // Never lowered: an unlimited or larger soft limit stays as it is.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
    return;
  limit.rlim_cur = wanted;
  static_cast<void>(::setrlimit(RLIMIT_NOFILE, &limit));
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<std::string_view> text = InformationAsked(argc, argv)) {
    const bool written = std::fwrite(text->data(), 1, text->size(), stdout) == text->size();
    // A full disk or a closed pipe must not pass for the text.
    return written && std::fflush(stdout) == 0 ? 0 : 1;
  }

  RaiseDescriptorLimit();

  // Outlives the platform, whose shell asks it for launch tokens and, where
  // no application takes a file, for the user's choice of one.
  orlix::LaterHost host;
  orlix::LinuxPlatformOptions options = orlix::OptionsFromEnvironment();
  options.launchTokens = &host;
  options.chooser = &host;
  const orlix::LinuxPlatform platform(options);
  const orlix::Services& services = platform.services();

  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);

  orlix::UnixInstanceMarker marker;
  // Declared after the marker, so the window system goes first at exit.
  orlix::QtHostLoader ui(orlix::GetProgramFolder(services), services.diagnostics);
  host.From(ui);
  orlix::CZindraApp application(services, marker, ui);
  application.InitInstance(arguments);
  return 0;
}
