#pragma once

#include <optional>
#include <string>

// The startup token that a program the launcher starts is given, so that
// the desktop hands the focus on to its window as it would from its own
// launcher.
namespace orlix {

struct LaunchToken {
  // "XDG_ACTIVATION_TOKEN" on Wayland, "DESKTOP_STARTUP_ID" on X11.
  std::string variable;
  std::string value;
};

class LaunchTokenSource {
 public:
  virtual ~LaunchTokenSource() = default;
  // A fresh token for the next start; empty when there is none to be had.
  [[nodiscard]] virtual std::optional<LaunchToken> NextLaunchToken() = 0;
};

}  // namespace orlix
