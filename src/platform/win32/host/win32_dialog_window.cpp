/*
 * Runs a modal dialog for a WindowClient: Run opens it, DialogProc finds the object again in
 * DWLP_USER, and Handle turns messages into client calls in core units. InitDialog makes the life
 * token the window wrappers watch, and WM_NCDESTROY drops it, after which their handles are null.
 * The scale object is shared with those wrappers and the accessible items, so DpiChanged reaches
 * them with one write. The thread's stack of running dialogs gives a new dialog its owner and lets
 * the key hook find the innermost one a key belongs to. The SetAccessible methods store what
 * WM_GETOBJECT answers from and announce changes.
 */
#include "platform/win32/host/win32_dialog_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/host/win32_bench_paint.h"
#include "platform/win32/host/win32_dialog_template.h"
#include "platform/win32/host/win32_dpi.h"
#include "platform/win32/host/win32_host_text.h"

namespace orlix {

namespace {

using win32_host::ResourceName;
using win32_host::ToWide;

// The dialogs running on this thread, outermost first.
thread_local std::vector<Win32DialogWindow*> runningDialogs;
// One hook serves all dialogs of the thread: Run installs it when none is set and removes it when
// the last dialog has ended.
thread_local HHOOK keyHook = nullptr;

// Benchmarks only: posted by the first paint, so the children's paints and
// the report follow it.
constexpr UINT kBenchmarkPaintedMessage = WM_APP + 0x18;

// A dialog procedure's return value mostly says just whether the message was handled; the sender's
// answer is read from DWLP_MSGRESULT. Set it right before returning TRUE, since messages handled
// in between may overwrite it.
void SetMessageResult(HWND window, LONG_PTR result) {
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
}

}  // namespace

// The first frame has no window and an expired life token, so calls on frame() before Run do
// nothing.
Win32DialogWindow::Win32DialogWindow(WindowClient& client, const DialogSpec& spec, HINSTANCE module,
                                     std::shared_ptr<const GdiBridge> bridge)
    : client_(client),
      spec_(spec),
      module_(module),
      bridge_(std::move(bridge)),
      frame_(std::make_unique<Win32Window>(nullptr, bridge_, std::weak_ptr<void>())),
      benchmarkQuitPending_(!HasTemplateItems(spec) && BenchmarkQuitsAfterPaint()) {}

// The system does not free a brush returned for WM_CTLCOLORSTATIC, so it stays the dialog's to
// delete.
Win32DialogWindow::~Win32DialogWindow() {
  if (staticBrush_ != nullptr)
    DeleteObject(staticBrush_);
}

const Win32Window& Win32DialogWindow::frame() const {
  return *frame_;
}

Win32Window& Win32DialogWindow::frame() {
  return *frame_;
}

// Blocks until the dialog has ended and returns the value given to EndDialog, or -1 when the
// system could not create the dialog.
std::int32_t Win32DialogWindow::Run() {
  // Read before this dialog is pushed; afterwards back() would be this dialog itself, which has no
  // window yet.
  owner_ = runningDialogs.empty() ? nullptr : runningDialogs.back()->handle();
  runningDialogs.push_back(this);
  if (keyHook == nullptr)
    keyHook = SetWindowsHookExW(WH_MSGFILTER, &KeyFilter, nullptr, GetCurrentThreadId());
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  INT_PTR result = -1;
  if (FindResourceW(module_, ResourceName(spec_.templateId), ResourceName(5)) != nullptr) {
    result = DialogBoxParamW(module_, ResourceName(spec_.templateId), owner_, &DialogProc, self);
  } else {
    // The system reads the template from this memory while it creates the dialog, so the words
    // must stay in scope over the call.
    const std::vector<WORD> words = BuildDialogTemplate(spec_);
    result = DialogBoxIndirectParamW(module_, reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                     owner_, &DialogProc, self);
  }
  // Dialogs opened from this one have returned by now, so the last entry is this dialog.
  runningDialogs.pop_back();
  if (runningDialogs.empty() && keyHook != nullptr) {
    UnhookWindowsHookEx(keyHook);
    keyHook = nullptr;
  }
  life_.reset();
  return static_cast<std::int32_t>(result);
}

LRESULT CALLBACK Win32DialogWindow::KeyFilter(int code, WPARAM wParam, LPARAM lParam) {
  // The dialog's loop hands each message here before IsDialogMessage acts
  // on it; the innermost dialog holding the target sees its key presses.
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message != nullptr && message->message == WM_KEYDOWN) {
    for (auto dialog = runningDialogs.rbegin(); dialog != runningDialogs.rend(); ++dialog) {
      HWND window = (*dialog)->handle();
      // A key usually goes to the control with the keyboard, not to the dialog itself, hence
      // IsChild.
      if (window == nullptr || (message->hwnd != window && !IsChild(window, message->hwnd)))
        continue;
      // Returning 1 makes the dialog's loop drop the message, so the focused control never sees
      // the key. If the client declines it, the search still ends here: outer dialogs are not
      // offered a key meant for an inner one.
      if ((*dialog)->client_.PreTranslateKeyDown(static_cast<std::int32_t>(message->wParam)))
        return 1;
      break;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The lParam of WM_INITDIALOG is the pointer Run passed. Messages that come earlier, such as
// WM_SETFONT, find DWLP_USER still 0 and get the default handling.
INT_PTR CALLBACK Win32DialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Win32DialogWindow*>(lParam);
    // Stored before InitDialog, because resizing and the client's own setup send messages that
    // come back through this procedure.
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    return self->InitDialog(window);
  }
  auto* self = reinterpret_cast<Win32DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr)
    return FALSE;
  // The last message the window gets. Accessible objects may be held longer than the dialog lives,
  // so the shared items lose their window here.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    self->life_.reset();
    if (self->accessible_ != nullptr)
      self->accessible_->window = nullptr;
    return FALSE;
  }
  return self->Handle(message, wParam, lParam);
}

// The order matters: life token, frame, scale and size come first, so that OnInitDialog finds a
// working window of its final scale. The frame is replaced, so a reference from frame() taken
// before Run does not survive this.
INT_PTR Win32DialogWindow::InitDialog(HWND window) {
  life_ = std::make_shared<int>(0);
  frame_ = std::make_unique<Win32Window>(window, bridge_, life_, scale_);
  if (!HasTemplateItems(spec_)) {
    scale_->dpi = WindowDpi(window);
    KeepDialogLayoutOnDpiChange(window);
  }
  // The size given is that of the client area in core units: it is scaled first and then grown by
  // the frame and caption its styles call for. A width or height of 0 leaves the window as the
  // template made it.
  if (!HasTemplateItems(spec_) && spec_.clientSize.width > 0 && spec_.clientSize.height > 0) {
    const RECT outer =
        OuterRectForDpi(RECT{0, 0, ToDevice(spec_.clientSize.width, scale_->dpi),
                             ToDevice(spec_.clientSize.height, scale_->dpi)},
                        static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                        static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), scale_->dpi);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Taken after the resizing, to see whether the client moves the window. The check below compares
  // the top left corner alone, so a client that merely resized is still centred, at its new size.
  RECT before{};
  GetWindowRect(window, &before);
  const bool focusFirst = client_.OnInitDialog(*this);
  // The client may have ended the dialog from within OnInitDialog; it is then neither placed nor
  // given focus.
  if (ended_)
    return FALSE;
  // As the dialog framework does: a dialog its client did not place is
  // centred.
  RECT after{};
  GetWindowRect(window, &after);
  if (after.left == before.left && after.top == before.top)
    Centre();
  // TRUE lets the system focus the first control; FALSE keeps the focus the client has set.
  return focusFirst ? TRUE : FALSE;
}

// Centres over the owner, or over the monitor's work area when there is no owner or it is
// minimised, and then keeps the result inside the work area.
void Win32DialogWindow::Centre() {
  HWND window = handle();
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT area{};
  HMONITOR monitor =
      MonitorFromWindow(owner_ != nullptr ? owner_ : window, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, &info))
    area = info.rcWork;
  RECT over = area;
  if (owner_ != nullptr && !IsIconic(owner_))
    GetWindowRect(owner_, &over);
  const LONG width = outer.right - outer.left;
  const LONG height = outer.bottom - outer.top;
  // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
  LONG left = over.left + (over.right - over.left - width) / 2;
  LONG top = over.top + (over.bottom - over.top - height) / 2;
  // The max keeps the upper bound from falling below the lower one, which std::clamp does not
  // allow. A dialog 1200 wide in an area from 0 to 1000 gets the bounds 0 and 0, so its left edge
  // stays in view.
  left = std::clamp(left, area.left, std::max(area.left, area.right - width));
  top = std::clamp(top, area.top, std::max(area.top, area.bottom - height));
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// FALSE leaves a message to the default handling, TRUE ends it here. WM_CTLCOLORSTATIC differs:
// its return value is the brush itself.
INT_PTR Win32DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = handle();
  switch (message) {
    case WM_ERASEBKGND: {
      const std::unique_ptr<Surface> surface =
          bridge_->surfaceOn ? bridge_->surfaceOn(reinterpret_cast<HDC>(wParam), scale_->dpi)
                             : nullptr;
      if (surface == nullptr || !client_.OnEraseBackground(*surface))
        return FALSE;
      SetMessageResult(window, TRUE);
      return TRUE;
    }
    case WM_PAINT:
      client_.OnPaint();
      if (benchmarkQuitPending_) {
        benchmarkQuitPending_ = false;
        PostMessageW(window, kBenchmarkPaintedMessage, 0, 0);
      }
      // What the client left unvalidated gets the default painting.
      return FALSE;
    case WM_MOUSEMOVE:
      // The macros keep the sign, which LOWORD would lose: a coordinate of -1 would become 65535.
      client_.OnMouseMove(PointToCore(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), scale_->dpi));
      return TRUE;
    case WM_LBUTTONDOWN:
      client_.OnLButtonDown(PointToCore(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), scale_->dpi));
      return TRUE;
    case WM_DPICHANGED:
      return DpiChanged(static_cast<std::int32_t>(HIWORD(wParam)),
                        reinterpret_cast<const RECT*>(lParam));
    case WM_COMMAND:
      if (HIWORD(wParam) == LBN_SETFOCUS && lParam != 0)
        PostMessageW(window, kListEntryFocusMessage, 0, lParam);
      // Only the id goes on, not the notification code, so a list's change of selection and its
      // change of focus look alike to the client.
      Command(static_cast<std::int32_t>(LOWORD(wParam)));
      return TRUE;
    case WM_SYSCOMMAND:
      // The value goes on unmasked. The system uses its low four bits itself, so a comparison with
      // an SC_ constant has to mask them: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
      if (!client_.OnSysCommand(static_cast<std::uint32_t>(wParam)))
        return FALSE;
      SetMessageResult(window, 0);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item == nullptr || item->CtlType != ODT_BUTTON)
        return FALSE;
      // Buttons that came from a template have no Win32Control and no drawer, so they are left to
      // the default handling.
      Win32Control* control = Win32Control::Of(item->hwndItem);
      if (control == nullptr)
        return FALSE;
      control->Draw(*item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      // Wine's static control ignores WS_EX_RTLREADING; the DC carries it.
      if ((GetWindowLongW(reinterpret_cast<HWND>(lParam), GWL_EXSTYLE) & WS_EX_RTLREADING) != 0)
        SetTextAlign(reinterpret_cast<HDC>(wParam),
                     GetTextAlign(reinterpret_cast<HDC>(wParam)) | TA_RTLREADING);
      return ControlColour(reinterpret_cast<HDC>(wParam));
    case WM_GETOBJECT: {
      const LRESULT answer = AnswerGetObject(accessible_, wParam, lParam);
      if (answer == 0)
        return FALSE;
      SetMessageResult(window, answer);
      return TRUE;
    }
    case kAccessiblePressMessage:
      client_.OnAccessiblePress(static_cast<std::int32_t>(wParam));
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && accessible_ != nullptr)
        PostMessageW(window, kAccessibleFocusMessage, 0, 0);
      return FALSE;
    case kAccessibleFocusMessage:
      if (accessible_ != nullptr)
        AnnounceFocus(*accessible_);
      return TRUE;
    case kListEntryFocusMessage:
      AnnounceListEntryFocus(reinterpret_cast<HWND>(lParam));
      return TRUE;
    case kBenchmarkPaintedMessage:
      ReportBenchmarkPaint(window);
      // Takes the same way out as a cancelled dialog, so Run returns and cleans up as usual.
      EndDialog(kDialogCancel);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR Win32DialogWindow::ControlColour(HDC dc) {
  const std::optional<ControlColours> colours = client_.OnCtlColor(ControlKind::Static);
  if (!colours)
    return FALSE;
  if (colours->transparentText)
    SetBkMode(dc, TRANSPARENT);
  const COLORREF colour =
      RGB(colours->background.red, colours->background.green, colours->background.blue);
  // The brush is kept while the colour stays the same, as this runs for each static's painting; a
  // new colour replaces it. If none can be made, the null returned reads as FALSE and the default
  // colours apply.
  if (staticBrush_ == nullptr || staticColour_ != colour) {
    if (staticBrush_ != nullptr)
      DeleteObject(staticBrush_);
    staticBrush_ = CreateSolidBrush(colour);
    staticColour_ = colour;
  }
  return reinterpret_cast<INT_PTR>(staticBrush_);
}

// Reads the children's places in core units at the old DPI and puts them back at the new one,
// without asking the client for a new layout. From 144 to 192 DPI a child 150 pixels wide becomes
// about 200 wide.
INT_PTR Win32DialogWindow::DpiChanged(std::int32_t dpi, const RECT* suggested) {
  HWND window = handle();
  const std::int32_t before = scale_->dpi;
  // A template dialog is the dialog manager's to scale.
  if (window == nullptr || before <= 0 || dpi <= 0)
    return FALSE;
  std::vector<std::pair<HWND, Rect>> places;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    places.emplace_back(child, ToCore(Rect{rect.left, rect.top, rect.right, rect.bottom}, before));
  }
  // Set after the places were read and before the window is resized, since messages sent during
  // the resize already convert with this value.
  scale_->dpi = dpi;
  if (suggested != nullptr)
    SetWindowPos(window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  for (const auto& [child, rect] : places) {
    const Rect device = ToDevice(rect, dpi);
    // Moved without repainting; the single RedrawWindow below paints the whole window once
    // everything is in place.
    MoveWindow(child, device.left, device.top, device.width(), device.height(), FALSE);
    if (Win32Control* control = Win32Control::Of(child))
      control->RefreshFont();
  }
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  SetMessageResult(window, 0);
  return TRUE;
}

void Win32DialogWindow::Command(std::int32_t id) {
  // The client goes first and may end the dialog with a result of its own; ended_ then keeps the
  // default below from replacing it.
  client_.OnCommand(id);
  // The framework's own OK and Cancel, when the client left them alone:
  // Escape, the close button and a default push button end the dialog.
  if (!ended_ && (id == IDOK || id == IDCANCEL))
    EndDialog(id);
}

// The pointers stay owned elsewhere: controls made by CreateControl by whoever received them, the
// others by items_. The caller must not delete them.
std::vector<HostWindow*> Win32DialogWindow::Children() const {
  std::vector<HostWindow*> children;
  HWND window = handle();
  if (window == nullptr)
    return children;
  // Item may have to create a wrapper in items_, which a const method could not do.
  auto* self = const_cast<Win32DialogWindow*>(this);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (Win32Control* control = Win32Control::Of(child))
      children.push_back(control);
    else if (HostWindow* item = self->Item(GetDlgCtrlID(child)); item != nullptr)
      children.push_back(item);
  }
  return children;
}

// A control made by the core comes back as its own Win32Control. Other items get a wrapper on
// first use, which is kept so that later calls return the same pointer and its font is remembered.
HostWindow* Win32DialogWindow::Item(std::int32_t id) {
  HWND window = handle();
  if (window == nullptr)
    return nullptr;
  HWND item = GetDlgItem(window, id);
  if (item == nullptr)
    return nullptr;
  if (Win32Control* control = Win32Control::Of(item))
    return control;
  std::unique_ptr<Win32Window>& wrapper = items_[id];
  // A wrapper whose window is gone, or whose id now names another window, is replaced; pointers to
  // the old one are then no longer valid.
  if (wrapper == nullptr || wrapper->handle() != item)
    wrapper = std::make_unique<Win32Window>(item, bridge_, life_, scale_);
  return wrapper.get();
}

HostListBox* Win32DialogWindow::ListBox(std::int32_t id) {
  HWND window = handle();
  HWND list = window != nullptr ? GetDlgItem(window, id) : nullptr;
  if (list == nullptr)
    return nullptr;
  // A longer class name is cut to 15 characters and simply does not match. The comparison ignores
  // case, as window class names do.
  wchar_t className[16] = {};
  GetClassNameW(list, className, 16);
  if (lstrcmpiW(className, L"ListBox") != 0)
    return nullptr;
  std::unique_ptr<Win32ListBox>& wrapper = lists_[id];
  if (wrapper == nullptr)
    wrapper = std::make_unique<Win32ListBox>(list);
  return wrapper.get();
}

void Win32DialogWindow::SetIcon(std::uint16_t iconId) {
  HWND window = handle();
  if (window == nullptr)
    return;
  // Shared icons: the system keeps them for the module's life.
  const auto load = [&](int width, int height) {
    return static_cast<HICON>(
        LoadImageW(module_, ResourceName(iconId), IMAGE_ICON, width, height, LR_SHARED));
  };
  // Each size is loaded on its own instead of being scaled from the other; a size that fails to
  // load leaves that icon unchanged.
  if (HICON big = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)))
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (HICON small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)))
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

bool Win32DialogWindow::HasSystemMenu() const {
  HWND window = handle();
  return window != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) != 0 &&
         GetSystemMenu(window, FALSE) != nullptr;
}

void Win32DialogWindow::AppendMenuSeparator() {
  if (HWND window = handle()) {
    // With FALSE the system gives this window its own copy of the menu, so added entries do not
    // show up in other windows.
    if (HMENU menu = GetSystemMenu(window, FALSE))
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
}

// The command comes back through WM_SYSCOMMAND to OnSysCommand. It should lie below 0xF000, where
// the system's own commands start, and have its low four bits clear.
void Win32DialogWindow::AppendMenuItem(std::uint32_t command, std::string_view text) {
  if (HWND window = handle()) {
    if (HMENU menu = GetSystemMenu(window, FALSE))
      AppendMenuW(menu, MF_STRING, command, ToWide(text).c_str());
  }
}

bool Win32DialogWindow::IsMinimised() const {
  HWND window = handle();
  return window != nullptr && IsIconic(window);
}

// Meant for use during WM_PAINT: the window is valid afterwards, so the default painting that
// follows finds nothing left to draw.
void Win32DialogWindow::RunDefaultPaintCycle() {
  HWND window = handle();
  if (window == nullptr)
    return;
  // BeginPaint sends WM_ERASEBKGND when the window was invalidated with
  // erasing, and validates it.
  PAINTSTRUCT paint{};
  if (BeginPaint(window, &paint) != nullptr)
    EndPaint(window, &paint);
}

// The caller owns the control, and dropping it destroys the window while the dialog lives. The
// drawer is only pointed at and must outlive the control.
std::unique_ptr<HostWindow> Win32DialogWindow::CreateControl(const ControlSpec& spec,
                                                             ControlDrawer* drawer) {
  HWND window = handle();
  if (window == nullptr)
    return nullptr;
  const ControlClass kind = ClassOf(spec);
  // A static draws its own text, which in a mirrored window reads right to
  // left as the window's own texts do.
  const DWORD reading = spec.kind == ControlKind::Static && LayoutRtl() ? WS_EX_RTLREADING : 0;
  const Rect rect = ToDevice(spec.rect, scale_->dpi);
  // For a child window the menu argument carries the control's id, which WM_COMMAND and GetDlgItem
  // use later.
  HWND control =
      CreateWindowExW(reading, kind.className, ToWide(spec.text).c_str(), kind.style, rect.left,
                      rect.top, rect.width(), rect.height(), window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), module_, nullptr);
  if (control == nullptr)
    return nullptr;
  return std::make_unique<Win32Control>(control, bridge_, life_, scale_, drawer, spec.shortcut);
}

void Win32DialogWindow::EndDialog(std::int32_t result) {
  // Set before the system call and even without a window, so that Command and InitDialog see it at
  // once. The system's EndDialog only marks the dialog; the window lives on until its message loop
  // runs again.
  ended_ = true;
  if (HWND window = handle())
    ::EndDialog(window, result);
}

// Copies the client area into a 32-bit bitmap and repacks it as 24-bit RGB; the picture stays
// empty when there is no window, no client area or no bitmap.
PictureData Win32DialogWindow::Snapshot() {
  PictureData picture;
  HWND window = handle();
  RECT client{};
  if (window == nullptr || !GetClientRect(window, &client) || client.right <= 0 ||
      client.bottom <= 0)
    return picture;
  HDC source = GetDC(window);
  if (source == nullptr)
    return picture;
  // What is on screen, not mirrored back.
  SetLayout(source, 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = client.right;
  // A negative height stores the rows from the top down, so the first bytes are the top left
  // pixel.
  info.bmiHeader.biHeight = -client.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(source);
  if (bitmap != nullptr && memory != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
    // GDI may still hold the copy in its batch; the bits must not be read before it is flushed.
    GdiFlush();
    picture.width = client.right;
    picture.height = client.bottom;
    picture.bitsPerPixel = 24;
    // Rows follow each other without padding: a width of 5 gives 15 bytes, not 16.
    picture.stride = picture.width * 3;
    const auto pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    std::vector<std::uint8_t> rgb(pixels * 3);
    const auto* bgra = static_cast<const std::uint8_t*>(bits);
    // The bitmap holds blue, green, red and an unused byte, so 10, 20, 30, 0 becomes 30, 20, 10.
    // Four-byte pixels need no row padding, which lets one index run over all rows.
    for (std::size_t at = 0; at < pixels; ++at) {
      rgb[at * 3] = bgra[at * 4 + 2];
      rgb[at * 3 + 1] = bgra[at * 4 + 1];
      rgb[at * 3 + 2] = bgra[at * 4];
    }
    picture.bits = PixelBytes(std::move(rgb));
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(memory, old);
  }
  if (memory != nullptr)
    DeleteDC(memory);
  if (bitmap != nullptr)
    DeleteObject(bitmap);
  ReleaseDC(window, source);
  return picture;
}

// Made on first use and then kept, so that accessible objects already handed out see later
// changes. The window is set again at each call, since WM_NCDESTROY clears it.
AccessibleItems* Win32DialogWindow::Accessible() {
  HWND window = handle();
  if (window == nullptr)
    return nullptr;
  if (accessible_ == nullptr)
    accessible_ = std::make_shared<AccessibleItems>();
  accessible_->window = window;
  accessible_->scale = scale_;
  return accessible_.get();
}

void Win32DialogWindow::SetAccessibleItems(std::vector<AccessibleItem> items,
                                           std::int32_t focused) {
  AccessibleItems* published = Accessible();
  if (published == nullptr)
    return;
  // Compared before the new values are moved in, and told only after they are stored, because a
  // listener may answer an event by reading the items.
  const bool listChanged = published->items != items;
  const bool focusChanged = published->focused != focused;
  published->items = std::move(items);
  published->focused = focused;
  if (listChanged)
    NotifyWinEvent(EVENT_OBJECT_REORDER, published->window, OBJID_CLIENT, CHILDID_SELF);
  // A changed list tells the highlight again even at the same index, which may now stand for
  // another item.
  if (listChanged || focusChanged)
    AnnounceHighlight(*published);
}

void Win32DialogWindow::SetAccessibleFocus(std::int32_t focused) {
  AccessibleItems* published = Accessible();
  // Setting the same highlight again stays silent, so a screen reader does not repeat itself.
  if (published == nullptr || published->focused == focused)
    return;
  published->focused = focused;
  AnnounceHighlight(*published);
}

void Win32DialogWindow::SetAccessibleListName(std::string_view name) {
  AccessibleItems* published = Accessible();
  if (published == nullptr || published->listName == name)
    return;
  published->listName = std::string(name);
  AnnounceListName(*published);
}

void Win32DialogWindow::SetAccessibleHeading(std::string_view text, Rect rect) {
  AccessibleItems* published = Accessible();
  if (published == nullptr || (published->heading == text && published->headingRect == rect))
    return;
  published->heading = std::string(text);
  published->headingRect = rect;
  // The heading is one of the client object's children, so its change is told as a change of those
  // children.
  NotifyWinEvent(EVENT_OBJECT_REORDER, published->window, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace orlix
