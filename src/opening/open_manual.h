#pragma once

#include <string_view>

#include "window/zindra_dlg.h"

namespace orlix {

// Opens the category's manual for the window's product and language: the
// local file through the desktop, or its online address when the file can't
// be opened (but not when only a program for it is missing), then counts the
// opening. Never reports an error.
void OpenManual(CZindraDlg& window, std::string_view categoryKey);

}  // namespace orlix
