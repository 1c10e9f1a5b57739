#pragma once

#include "platform/ui_host.h"

// The one entry point of the Qt host module, looked up by name after the
// module is loaded. The caller owns the host it returns.
extern "C" orlix::UiHost* orlix_create_qt_host();

inline constexpr const char* kQtHostFactoryName = "orlix_create_qt_host";
