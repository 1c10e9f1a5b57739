#pragma once

#include "platform/application_chooser.h"
#include "platform/ui_host.h"

// The entry points of the Qt host module, looked up by name after the module
// is loaded. The caller owns the host the factory returns.
extern "C" orlix::UiHost* orlix_create_qt_host();
// The same host's "Open with" dialog, which lives as long as the host.
extern "C" orlix::ApplicationChooser* orlix_qt_host_chooser(orlix::UiHost* host);

inline constexpr const char* kQtHostFactoryName = "orlix_create_qt_host";
inline constexpr const char* kQtHostChooserName = "orlix_qt_host_chooser";
