#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <memory>

#include "platform/font_catalog.h"
#include "platform/resources.h"
#include "platform/ui_host.h"
#include "platform/win32/host/win32_controls.h"

// The Win32 window host: message boxes, modal dialogs from the program's
// dialog templates (win32_dialog_window.h), and the drawing half's
// surfaces, fonts and resources. A later start raises the running window
// itself (found by its title), so raise requests never arrive.
namespace orlix {

struct Win32HostParts {
  // Holds the dialog templates and icons.
  HINSTANCE module = nullptr;
  // Outlive the host.
  const Resources* resources = nullptr;
  const FontCatalog* fonts = nullptr;
  GdiBridge gdi;
};

[[nodiscard]] std::unique_ptr<UiHost> MakeWin32UiHost(Win32HostParts parts);

// The message box style for a warning in that reading order.
[[nodiscard]] UINT MessageBoxStyle(ReadingOrder order);

// Hands out one host, made when it is first asked for.
class Win32UiHostSource final : public UiHostSource {
 public:
  explicit Win32UiHostSource(Win32HostParts parts) : parts_(std::move(parts)) {}
  [[nodiscard]] UiHost* Get() override;

 private:
  Win32HostParts parts_;
  std::unique_ptr<UiHost> host_;
};

// The program's own host: the dialog templates, pictures, icon and string
// of `module`, drawn with GDI, fonts from the system's list.
[[nodiscard]] std::unique_ptr<UiHostSource> MakeProgramUiHostSource(HINSTANCE module);

}  // namespace orlix
