#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <map>
#include <memory>
#include <vector>

#include "platform/dialog_spec.h"
#include "platform/host_window.h"
#include "platform/win32/host/win32_accessible.h"
#include "platform/win32/host/win32_controls.h"
#include "platform/window_client.h"

// A modal dialog of the Win32 host, from the program's dialog template of
// the DialogSpec's number or, when the program has none, from a template
// made of the DialogSpec. The dialog manager does focus, Tab, Enter and Escape, the close
// button and the system menu; right to left is the system's mirroring
// (WS_EX_LAYOUTRTL), which mirrors drawing, child placement and pointer
// input alike. Every WM_KEYDOWN reaches the client before the dialog
// manager sees it (a message filter hook on the dialog's own loop). A
// dialog run while another runs is owned by it. Centred on its owner or on
// the work area unless its client placed it.
// Shows its client's painted buttons to assistive technologies
// (win32_accessible.h), and tells of the entry a list box is on when it
// takes the keyboard. A window without template items is laid out by its
// client in the core's 96-dpi units: the host scales it to the window's DPI
// and follows WM_DPICHANGED; template dialogs are the dialog manager's, in
// its own pixels.
namespace orlix {

class Win32DialogWindow final : public DialogWindow {
 public:
  Win32DialogWindow(WindowClient& client, const DialogSpec& spec, HINSTANCE module,
                    std::shared_ptr<const GdiBridge> bridge);
  ~Win32DialogWindow() override;
  Win32DialogWindow(const Win32DialogWindow&) = delete;
  Win32DialogWindow& operator=(const Win32DialogWindow&) = delete;

  // The modal run over the innermost running dialog; gives its result.
  std::int32_t Run();

  // HostWindow
  [[nodiscard]] std::string Text() const override { return frame().Text(); }
  void SetText(std::string_view text) override { frame().SetText(text); }
  void SetFont(const Font* font, Redraw redraw) override { frame().SetFont(font, redraw); }
  [[nodiscard]] const Font* CurrentFont() const override { return frame().CurrentFont(); }
  [[nodiscard]] Rect RectInParent() const override { return frame().RectInParent(); }
  void Move(Rect rect, Redraw redraw) override { frame().Move(rect, redraw); }
  [[nodiscard]] Size ClientSize() const override { return frame().ClientSize(); }
  void SetLayoutRtl(bool rightToLeft) override { frame().SetLayoutRtl(rightToLeft); }
  [[nodiscard]] bool LayoutRtl() const override { return frame().LayoutRtl(); }
  [[nodiscard]] std::vector<HostWindow*> Children() const override;
  [[nodiscard]] bool IsVisible() const override { return frame().IsVisible(); }
  void Invalidate(Erase erase) override { frame().Invalidate(erase); }
  [[nodiscard]] std::unique_ptr<Surface> GetSurface() override { return frame().GetSurface(); }

  // DialogWindow
  [[nodiscard]] HostWindow* Item(std::int32_t id) override;
  [[nodiscard]] HostListBox* ListBox(std::int32_t id) override;
  void SetIcon(std::uint16_t iconId) override;
  [[nodiscard]] bool HasSystemMenu() const override;
  void AppendMenuSeparator() override;
  void AppendMenuItem(std::uint32_t command, std::string_view text) override;
  [[nodiscard]] bool IsMinimised() const override;
  void RunDefaultPaintCycle() override;
  [[nodiscard]] std::unique_ptr<HostWindow> CreateControl(const ControlSpec& spec,
                                                          ControlDrawer* drawer) override;
  void EndDialog(std::int32_t result) override;
  [[nodiscard]] PictureData Snapshot() override;
  void SetAccessibleItems(std::vector<AccessibleItem> items, std::int32_t focused) override;
  void SetAccessibleFocus(std::int32_t focused) override;
  void SetAccessibleHeading(std::string_view text, Rect rect) override;
  void SetAccessibleListName(std::string_view name) override;

  // The window while the dialog runs; null before and after.
  [[nodiscard]] HWND handle() const { return frame_ != nullptr ? frame_->handle() : nullptr; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam);

  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR InitDialog(HWND window);
  INT_PTR ControlColour(HDC dc);
  // Takes the suggested outer rectangle and places, sizes and fonts the
  // controls again at the new DPI.
  INT_PTR DpiChanged(std::int32_t dpi, const RECT* suggested);
  void Command(std::int32_t id);
  void Centre();
  // What assistive technologies are shown; null while the window is not.
  AccessibleItems* Accessible();
  [[nodiscard]] const Win32Window& frame() const;
  [[nodiscard]] Win32Window& frame();

  WindowClient& client_;
  const DialogSpec& spec_;
  HINSTANCE module_;
  std::shared_ptr<const GdiBridge> bridge_;
  // Alive while the window is; every wrapper of its windows watches it.
  std::shared_ptr<void> life_;
  std::shared_ptr<WindowScale> scale_ = std::make_shared<WindowScale>();
  std::unique_ptr<Win32Window> frame_;
  HWND owner_ = nullptr;
  bool ended_ = false;
  // ORLIX_BENCH_QUIT_AFTER_PAINT: benchmarks end the run after the first
  // complete paint of a window of the launcher's own (no template).
  bool benchmarkQuitPending_ = false;
  HBRUSH staticBrush_ = nullptr;
  COLORREF staticColour_ = 0;
  std::map<std::int32_t, std::unique_ptr<Win32Window>> items_;
  std::map<std::int32_t, std::unique_ptr<Win32ListBox>> lists_;
  std::shared_ptr<AccessibleItems> accessible_;
};

}  // namespace orlix
