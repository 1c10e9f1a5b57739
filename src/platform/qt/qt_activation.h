#pragma once

#include <optional>

#include "platform/launch_token.h"

class QWidget;

// Startup tokens from the window system, and activation on Wayland where
// no token was handed over. Qt 6.4 asks a Wayland compositor for neither,
// so both speak xdg-activation on Qt's own connection, on an event queue of
// their own, through the platform's native handles.
namespace orlix {

// Wayland: a token the compositor makes for the launcher's last input event
// on its focused window (a compositor may refuse to honour a token without
// one); X11: a startup id carrying that event's time. Empty on other
// platforms or when the compositor makes none.
[[nodiscard]] std::optional<LaunchToken> WindowSystemLaunchToken();

// Wayland only: asks the compositor to activate `window` with a token of no
// input event, which a compositor's policy turns into activation or a
// request for attention. False where nothing could be asked.
bool RequestActivationWithoutToken(QWidget& window);

}  // namespace orlix
