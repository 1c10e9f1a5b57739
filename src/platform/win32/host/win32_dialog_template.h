#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <cstdint>
#include <vector>

#include "platform/dialog_spec.h"

// An in-memory dialog template for DialogBoxIndirectParamW, made from a
// DialogSpec when the program's resources lack its template: the launcher
// window's frame (caption, system menu, minimise button), or a modal frame
// in the DialogSpec's font with its items in dialog units.
namespace orlix {

// DWORD-aligned template words.
[[nodiscard]] std::vector<WORD> BuildDialogTemplate(const DialogSpec& spec);

// Whether a DialogSpec describes a template of controls rather than a window the
// client paints itself.
[[nodiscard]] bool HasTemplateItems(const DialogSpec& spec);

}  // namespace orlix
