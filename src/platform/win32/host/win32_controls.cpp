/*
 * Puts the core's window, control and list box interfaces on plain HWNDs: each call converts core
 * units and UTF-8 to device pixels and UTF-16, and answers back again. Win32Window reaches its
 * HWND through handle(), which turns null when the shared life token expires, so its methods test
 * it first. The DPI is read from the shared WindowScale at each call; a change there needs no new
 * wrappers, only fonts must be given again through RefreshFont. A Win32Control stores its address
 * in the window's user data, where Of finds it for messages that name only an HWND.
 */
#include "platform/win32/host/win32_controls.h"

#include <utility>

#include "platform/win32/host/win32_host_text.h"

namespace orlix {

namespace {

using win32_host::ToUtf8;
using win32_host::ToWide;

// Owns a device context from GetDC for the surface drawing on it.
class DcSurface final : public Surface {
 public:
  DcSurface(HWND window, HDC dc, std::unique_ptr<Surface> inner)
      : window_(window), dc_(dc), inner_(std::move(inner)) {}
  ~DcSurface() override {
    // The inner surface draws on dc_, so it has to go before the release; left to member
    // destruction, it would outlive the device context.
    inner_.reset();
    ReleaseDC(window_, dc_);
  }
  DcSurface(const DcSurface&) = delete;
  DcSurface& operator=(const DcSurface&) = delete;

  using Surface::CopyPicture;
  void CopyPicture(const PictureData& picture, Rect destination) override {
    inner_->CopyPicture(picture, destination);
  }
  void SetTextColor(Rgb colour) override { inner_->SetTextColor(colour); }
  void SetTransparentBackground() override { inner_->SetTransparentBackground(); }
  std::unique_ptr<Font> MakeFont(const FontDescription& description) override {
    return inner_->MakeFont(description);
  }
  const Font* SelectFont(const Font* font) override { return inner_->SelectFont(font); }
  std::int32_t DrawText(std::string_view text, Rect& rect, TextFormat format) override {
    return inner_->DrawText(text, rect, format);
  }
  Size TextExtent(std::string_view text) override { return inner_->TextExtent(text); }
  std::int32_t LogicalDpiY() const override { return inner_->LogicalDpiY(); }

 private:
  HWND window_;
  HDC dc_;
  std::unique_ptr<Surface> inner_;
};

}  // namespace

std::unique_ptr<Surface> WindowSurface(const GdiBridge& bridge, HWND window, std::int32_t dpi) {
  HDC dc = GetDC(window);
  if (dc == nullptr)
    return nullptr;
  std::unique_ptr<Surface> inner = bridge.surfaceOn ? bridge.surfaceOn(dc, dpi) : nullptr;
  // From here the device context must be given back on each path: here when no surface was made,
  // otherwise by the DcSurface that takes it over.
  if (inner == nullptr) {
    ReleaseDC(window, dc);
    return nullptr;
  }
  return std::make_unique<DcSurface>(window, dc, std::move(inner));
}

Win32Window::Win32Window(HWND window, std::shared_ptr<const GdiBridge> bridge,
                         std::weak_ptr<void> life, std::shared_ptr<const WindowScale> scale)
    : window_(window),
      bridge_(std::move(bridge)),
      life_(std::move(life)),
      scale_(std::move(scale)) {}

std::string Win32Window::Text() const {
  HWND window = handle();
  return window != nullptr ? win32_host::WindowText(window) : std::string();
}

void Win32Window::SetText(std::string_view text) {
  if (HWND window = handle())
    SetWindowTextW(window, ToWide(text).c_str());
}

// Keeps the core's font rather than the GDI handle, so that RefreshFont can ask for a handle of
// another size later; the Font must live as long as it is set here.
void Win32Window::SetFont(const Font* font, Redraw redraw) {
  HWND window = handle();
  if (window == nullptr)
    return;
  font_ = font;
  HFONT gdiFont =
      font != nullptr && bridge_->fontHandle ? bridge_->fontHandle(font, dpi()) : nullptr;
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(gdiFont),
               redraw == Redraw::Yes ? TRUE : FALSE);
}

void Win32Window::RefreshFont() {
  if (font_ != nullptr)
    SetFont(font_, Redraw::Yes);
}

// Stays in device pixels, so that Move can reuse the exact edges before any rounding to core
// units.
Rect Win32Window::DeviceRectInParent() const {
  HWND window = handle();
  RECT rect{};
  if (window == nullptr || !GetWindowRect(window, &rect))
    return {};
  // A child's rectangle in its parent's client coordinates; the mapping of
  // both corners swaps the sides in a mirrored parent.
  if ((GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
    if (HWND parent = GetParent(window))
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

Rect Win32Window::RectInParent() const {
  return ToCore(DeviceRectInParent(), dpi());
}

void Win32Window::Move(Rect rect, Redraw redraw) {
  HWND window = handle();
  if (window == nullptr)
    return;
  // What the core keeps stays where it is to the device pixel, however the
  // scaling rounds: a resize does not move the corner.
  Rect device = ToDevice(rect, dpi());
  if (dpi() > 0) {
    const Rect placed = DeviceRectInParent();
    const Rect now = ToCore(placed, dpi());
    // If the window stands at pixel 13 and ToCore makes that 10, a Move to left 10 keeps 13, even
    // where ToDevice(10) would give 12.
    if (rect.left == now.left)
      device.left = placed.left;
    if (rect.top == now.top)
      device.top = placed.top;
    // Sizes are added to the corner settled just above, so the order matters: left 13 and a placed
    // width of 101 give right 114.
    if (rect.width() == now.width())
      device.right = device.left + placed.width();
    if (rect.height() == now.height())
      device.bottom = device.top + placed.height();
  }
  MoveWindow(window, device.left, device.top, device.width(), device.height(),
             redraw == Redraw::Yes ? TRUE : FALSE);
}

Size Win32Window::ClientSize() const {
  HWND window = handle();
  RECT rect{};
  if (window == nullptr || !GetClientRect(window, &rect))
    return {};
  return Size{ToCore(rect.right - rect.left, dpi()), ToCore(rect.bottom - rect.top, dpi())};
}

void Win32Window::SetLayoutRtl(bool rightToLeft) {
  HWND window = handle();
  if (window == nullptr)
    return;
  const LONG style = GetWindowLongW(window, GWL_EXSTYLE);
  const LONG changed = rightToLeft ? (style | WS_EX_LAYOUTRTL) : (style & ~WS_EX_LAYOUTRTL);
  // Writing the style does not redraw what is on screen, hence the invalidation; an unchanged
  // direction causes no repaint.
  if (changed != style) {
    SetWindowLongW(window, GWL_EXSTYLE, changed);
    InvalidateRect(window, nullptr, TRUE);
  }
}

bool Win32Window::LayoutRtl() const {
  HWND window = handle();
  return window != nullptr && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// IsWindowVisible looks at the parents too: a shown control in a hidden dialog counts as not
// visible.
bool Win32Window::IsVisible() const {
  HWND window = handle();
  return window != nullptr && IsWindowVisible(window);
}

void Win32Window::Invalidate(Erase erase) {
  if (HWND window = handle())
    InvalidateRect(window, nullptr, erase == Erase::Yes ? TRUE : FALSE);
}

std::unique_ptr<Surface> Win32Window::GetSurface() {
  HWND window = handle();
  return window != nullptr ? WindowSurface(*bridge_, window, dpi()) : nullptr;
}

Win32Control::Win32Control(HWND window, std::shared_ptr<const GdiBridge> bridge,
                           std::weak_ptr<void> life, std::shared_ptr<const WindowScale> scale,
                           ControlDrawer* drawer, std::string shortcut)
    : Win32Window(window, std::move(bridge), std::move(life), std::move(scale)),
      drawer_(drawer),
      shortcut_(std::move(shortcut)) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Control::~Win32Control() {
  // Once the life token has expired the dialog has taken its children down itself, so nothing is
  // destroyed twice.
  if (HWND window = handle()) {
    // Cleared first, so that messages sent during destruction do not reach the dying object
    // through Of.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
}

// Null for a window whose user data is 0. Any other value is taken for a Win32Control, so nothing
// else may be stored there on the dialogs' children.
Win32Control* Win32Control::Of(HWND window) {
  return reinterpret_cast<Win32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Control::Draw(const DRAWITEMSTRUCT& item) {
  if (drawer_ == nullptr || !bridge().surfaceOn)
    return;
  // The device context belongs to the sender of WM_DRAWITEM, so the surface only borrows it and
  // nothing is released here.
  const std::unique_ptr<Surface> surface = bridge().surfaceOn(item.hDC, dpi());
  if (surface == nullptr)
    return;
  ItemState state;
  state.pressed = (item.itemState & ODS_SELECTED) != 0;
  state.focused = (item.itemState & ODS_FOCUS) != 0;
  state.disabled = (item.itemState & ODS_DISABLED) != 0;
  const RECT& rect = item.rcItem;
  drawer_->DrawItem(*surface, ToCore(Rect{rect.left, rect.top, rect.right, rect.bottom}, dpi()),
                    state);
}

// Adds the class's own styles to the common ones: a visible push button with a tab stop and no
// border gets WS_CHILD, WS_VISIBLE, WS_TABSTOP and BS_PUSHBUTTON.
ControlClass ClassOf(const ControlSpec& spec) {
  DWORD style = WS_CHILD;
  if (spec.visible == Visible::Yes)
    style |= WS_VISIBLE;
  if (spec.tabStop)
    style |= WS_TABSTOP;
  if (spec.border)
    style |= WS_BORDER;
  switch (spec.kind) {
    case ControlKind::Button:
      return ControlClass{
          L"BUTTON", style | static_cast<DWORD>(spec.ownerDrawn ? BS_OWNERDRAW : BS_PUSHBUTTON)};
    case ControlKind::ListBox:
      // Without LBS_NOTIFY the list would not report selection or focus changes to the dialog;
      // LBS_NOINTEGRALHEIGHT keeps the given height instead of cutting it to whole rows.
      return ControlClass{L"LISTBOX", style | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT};
    case ControlKind::Icon:
      return ControlClass{L"STATIC", style | SS_ICON};
    case ControlKind::Static:
      break;
  }
  // A single line centred vertically is what SS_CENTERIMAGE does to text.
  return ControlClass{L"STATIC", style | SS_LEFT | (spec.centreVertically ? SS_CENTERIMAGE : 0u)};
}

std::int32_t Win32ListBox::AddString(std::string_view text) {
  // Inserting at -1 appends whatever the list's sort style says.
  const std::wstring wide = ToWide(text);
  const LRESULT index = SendMessageW(list_, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(wide.c_str()));
  // The new entry's index, or a negative value (LB_ERR, LB_ERRSPACE) when it could not be added.
  return static_cast<std::int32_t>(index);
}

std::int32_t Win32ListBox::Count() const {
  return static_cast<std::int32_t>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
}

std::string Win32ListBox::GetText(std::int32_t index) const {
  if (index < 0 || index >= Count())
    return {};
  const WPARAM at = static_cast<WPARAM>(index);
  const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, at, 0);
  if (length <= 0)
    return {};
  // One more than the length, for the terminating zero LB_GETTEXT writes: "abc" needs 4, reports 3
  // copied, and the resize drops the zero.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(list_, LB_GETTEXT, at, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return ToUtf8(text);
}

// An index of -1 clears the selection. The list sends no LBN_SELCHANGE for a selection set this
// way.
void Win32ListBox::SetCurSel(std::int32_t index) {
  SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// LB_ERR, which is -1, when nothing is selected.
std::int32_t Win32ListBox::GetCurSel() const {
  return static_cast<std::int32_t>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
}

}  // namespace orlix
