#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_window.h"
#include "platform/surface.h"
#include "platform/win32/host/win32_dpi.h"

// The child windows of the Win32 host's dialogs behind the core's control
// interfaces: statics, push buttons (owner-drawn ones paint through the
// core's drawer on WM_DRAWITEM), and list boxes. The system does the rest:
// placement in a mirrored parent, inherited right-to-left layout, focus and
// the dialog keys. A window the core lays out in its own units is scaled to
// its dialog's DPI (win32_dpi.h): placement, sizes, fonts and surfaces.
// Implements text, font, placement, direction, visibility and painting. Lacks: disabling (nothing
// in the launcher disables a control) and children of controls.
namespace orlix {

// How the host turns device contexts and fonts into the drawing half's
// surfaces and GDI fonts.
struct GdiBridge {
  // A surface on a device context that stays the caller's, in the core's
  // units scaled to `dpi` (0: the DC's own pixels); null when none can be
  // made.
  std::function<std::unique_ptr<Surface>(HDC, std::int32_t dpi)> surfaceOn;
  // The GDI font a font of the drawing half stands for at `dpi` (0: its own
  // heights); null for the system font.
  std::function<HFONT(const Font*, std::int32_t dpi)> fontHandle;
};

// A surface on the client area of `window` (or the screen, when null) that
// releases its device context when it dies; null when none can be made.
[[nodiscard]] std::unique_ptr<Surface> WindowSurface(const GdiBridge& bridge, HWND window,
                                                     std::int32_t dpi);

// A window of the host. Once its dialog has ended every call does nothing
// and the getters give empty values.
class Win32Window : public HostWindow {
 public:
  // Unscaled without a `scale`.
  Win32Window(HWND window, std::shared_ptr<const GdiBridge> bridge, std::weak_ptr<void> life,
              std::shared_ptr<const WindowScale> scale = nullptr);

  [[nodiscard]] std::string Text() const override;
  void SetText(std::string_view text) override;
  void SetFont(const Font* font, Redraw redraw) override;
  [[nodiscard]] const Font* CurrentFont() const override { return font_; }
  [[nodiscard]] Rect RectInParent() const override;
  void Move(Rect rect, Redraw redraw) override;
  [[nodiscard]] Size ClientSize() const override;
  void SetLayoutRtl(bool rightToLeft) override;
  [[nodiscard]] bool LayoutRtl() const override;
  [[nodiscard]] std::vector<HostWindow*> Children() const override { return {}; }
  [[nodiscard]] bool IsVisible() const override;
  void Invalidate(Erase erase) override;
  [[nodiscard]] std::unique_ptr<Surface> GetSurface() override;

  // Null once the window is gone.
  [[nodiscard]] HWND handle() const { return life_.expired() ? nullptr : window_; }
  [[nodiscard]] const GdiBridge& bridge() const { return *bridge_; }
  // What the core's numbers are scaled to (0: unscaled).
  [[nodiscard]] std::int32_t dpi() const { return scale_ != nullptr ? scale_->dpi : 0; }
  // Gives the font again, made for the window's DPI now.
  void RefreshFont();

 private:
  // In the parent's client pixels (the screen's for a top-level window).
  [[nodiscard]] Rect DeviceRectInParent() const;

  HWND window_;
  std::shared_ptr<const GdiBridge> bridge_;
  std::weak_ptr<void> life_;
  std::shared_ptr<const WindowScale> scale_;
  const Font* font_ = nullptr;
};

// A control the core made: destroyed with its handle when the dialog still
// lives. The window's user data points at it, so the dialog finds the
// drawer of an owner-drawn button.
class Win32Control final : public Win32Window {
 public:
  Win32Control(HWND window, std::shared_ptr<const GdiBridge> bridge, std::weak_ptr<void> life,
               std::shared_ptr<const WindowScale> scale, ControlDrawer* drawer,
               std::string shortcut = {});
  ~Win32Control() override;
  Win32Control(const Win32Control&) = delete;
  Win32Control& operator=(const Win32Control&) = delete;

  // The control of a child window, when the core made it.
  [[nodiscard]] static Win32Control* Of(HWND window);
  // Paints an owner-drawn button.
  void Draw(const DRAWITEMSTRUCT& item);
  // The key that presses it, for assistive technologies.
  [[nodiscard]] const std::string& shortcut() const { return shortcut_; }

 private:
  ControlDrawer* drawer_;
  std::string shortcut_;
};

// The class name and styles a control of the core is made with.
struct ControlClass {
  const wchar_t* className = L"STATIC";
  DWORD style = 0;
};
[[nodiscard]] ControlClass ClassOf(const ControlSpec& spec);

class Win32ListBox final : public HostListBox {
 public:
  explicit Win32ListBox(HWND list) : list_(list) {}

  std::int32_t AddString(std::string_view text) override;
  [[nodiscard]] std::int32_t Count() const override;
  [[nodiscard]] std::string GetText(std::int32_t index) const override;
  void SetCurSel(std::int32_t index) override;
  [[nodiscard]] std::int32_t GetCurSel() const override;

 private:
  HWND list_;
};

}  // namespace orlix
