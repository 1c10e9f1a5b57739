// The Win32 host's dialogs run for real under the window system: the
// launcher's frame and the template dialogs, with a client that records
// what the host forwards and a script of posted input.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/recording_ui.h"
#include "platform/win32/host/win32_dialog_window.h"
#include "platform/win32/host/win32_host.h"
#include "startup/model_select.h"
#include "version/about_dlg.h"
#include "window/controls.h"

namespace orlix::test {
namespace {

constexpr std::int32_t kProductButton = 601;
constexpr UINT_PTR kScriptTimer = 7;
constexpr UINT_PTR kWatchdogTimer = 8;
// What a dialog that never ended by itself ends with.
constexpr std::int32_t kTimedOut = -7;

// Records every event and runs the test's script once the window has
// shown and painted.
class RecordingClient : public WindowClient, public ControlDrawer {
 public:
  // Runs inside OnInitDialog, when the window exists but isn't visible yet. A test can end the
  // dialog from here.
  std::function<void(DialogWindow&)> setUp;
  // Runs later, from a timer served by the dialog's own message loop. What it posts is handled
  // after it returns, in the order posted.
  std::function<void(HWND)> script;
  std::vector<std::string> events;
  // Keys the client claims as its own, which keeps them from the dialog manager. A test that wants
  // Enter to press the default button clears this list first.
  std::vector<std::int32_t> consumedKeys{kKeyDown, kKeyReturn};
  std::optional<ControlColours> colours;
  // Set when the dialog is initialised and not reset when it ends, so it may be used only while
  // RunDialog is running.
  DialogWindow* window = nullptr;
  HWND handle = nullptr;
  int draws = 0;

  bool OnInitDialog(DialogWindow& dialog) override {
    window = &dialog;
    // Casting a reference throws if the host ever passes another kind of window, so a wrong type
    // can't go on as a null handle.
    handle = dynamic_cast<Win32DialogWindow&>(dialog).handle();
    events.emplace_back("init");
    // A fault shows as a failed case rather than a hung run.
    SetTimer(handle, kWatchdogTimer, 8000, &Watchdog);
    if (setUp)
      setUp(dialog);
    if (script) {
      // A timer procedure gets no pointer of the caller's, so the client is handed over in a
      // static. It holds one client at a time.
      running = this;
      // Without a window the system ignores the id given here and makes its own, which is why
      // RunScript kills the timer by the id it receives.
      SetTimer(nullptr, kScriptTimer, 50, &RunScript);
    }
    return true;
  }
  bool OnEraseBackground(Surface&) override {
    events.emplace_back("erase");
    return true;
  }
  void OnPaint() override {
    events.emplace_back("paint");
    window->RunDefaultPaintCycle();
  }
  void OnMouseMove(Point at) override { Record("move", at); }
  void OnLButtonDown(Point at) override { Record("down", at); }
  bool PreTranslateKeyDown(std::int32_t key) override {
    events.push_back("key " + std::to_string(key));
    return std::find(consumedKeys.begin(), consumedKeys.end(), key) != consumedKeys.end();
  }
  void OnCommand(std::int32_t id) override { events.push_back("command " + std::to_string(id)); }
  bool OnSysCommand(std::uint32_t command) override {
    // The system uses the low four bits of a system command for itself, so they are masked off: 18
    // & 0xFFF0 is 16 and still counts as the version item.
    if ((command & 0xFFF0) != 16)
      return false;
    events.emplace_back("version information");
    return true;
  }
  std::optional<ControlColours> OnCtlColor(ControlKind) override { return colours; }
  void DrawItem(Surface&, Rect, ItemState) override { ++draws; }
  void OnAccessiblePress(std::int32_t item) override {
    events.push_back("press " + std::to_string(item));
  }

  [[nodiscard]] bool Saw(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }

 private:
  // Ends the dialog with a result that no test expects. The timer belongs to the window, so it
  // goes away with a dialog that ends in time.
  static void CALLBACK Watchdog(HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    EndDialog(window, kTimedOut);
  }
  static void CALLBACK RunScript(HWND, UINT, UINT_PTR timer, DWORD) {
    // Killed before the script runs, because a script may pump messages or open another dialog and
    // would otherwise be started again.
    KillTimer(nullptr, timer);
    RecordingClient* client = running;
    // Cleared before the call so that a script can run an inner dialog, whose own client then
    // takes this place.
    running = nullptr;
    if (client != nullptr && client->window != nullptr)
      client->script(client->handle);
  }
  void Record(const char* what, Point at) {
    events.push_back(std::string(what) + " " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  static inline RecordingClient* running = nullptr;
};

class Win32DialogTest : public ::testing::Test {
 protected:
  // Resources and fonts come from the recorder, and a request for a surface on a device context
  // gets the recorder's surface whatever the context is. The window itself is still a real one.
  Win32DialogTest() {
    Win32HostParts parts;
    parts.module = GetModuleHandleW(nullptr);
    parts.resources = &recorder;
    parts.fonts = &recorder;
    parts.gdi.surfaceOn = [this](HDC, std::int32_t) { return recorder.ScreenSurface(); };
    host = MakeWin32UiHost(parts);
  }

  static DialogSpec LauncherFrame() { return DialogSpec{102, "ORLIX Manuals", Size{320, 240}}; }

  // Declared first and so destroyed last: the host holds pointers to it and a callback that uses
  // it.
  RecordingUiHost recorder;
  std::unique_ptr<UiHost> host;
  RecordingClient client;
};

// Packs a point as mouse messages carry it, x in the low 16 bits and y above: (40, 150) becomes
// 150 * 65536 + 40 = 9830440.
LPARAM At(int x, int y) {
  return MAKELPARAM(x, y);
}

TEST(Win32MessageBox, StyleIsAWarningWithRightToLeftReadingWhenAsked) {
  EXPECT_EQ(MessageBoxStyle(ReadingOrder::LeftToRight), 0x30u);
  // 0x30 is the warning icon with a lone OK button; 0x100000 adds right-to-left reading.
  EXPECT_EQ(MessageBoxStyle(ReadingOrder::RightToLeft), 0x100030u);
}

TEST_F(Win32DialogTest, LauncherFrameShowsPaintsAndForwardsInput) {
  std::unique_ptr<HostWindow> button;
  COLORREF brushColour = 0;
  int backgroundMode = 0;
  LONG style = 0;
  Size clientSize;
  client.setUp = [&](DialogWindow& window) {
    style = GetWindowLongW(client.handle, GWL_STYLE);
    clientSize = window.ClientSize();
    ControlSpec spec;
    spec.kind = ControlKind::Button;
    spec.id = kProductButton;
    spec.rect = Rect{200, 20, 300, 50};
    spec.ownerDrawn = true;
    spec.tabStop = true;
    button = window.CreateControl(spec, &client);
    client.colours = ControlColours{true, Rgb{255, 255, 255}};
    HDC dc = GetDC(client.handle);
    // Asks the dialog directly, as a static control would before it paints. The answer is a brush,
    // and the text background mode is left set in the device context, so it has to be read before
    // the context is released.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(client.handle, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0));
    LOGBRUSH description{};
    if (GetObjectW(brush, sizeof(description), &description) == sizeof(description))
      brushColour = description.lbColor;
    backgroundMode = GetBkMode(dc);
    ReleaseDC(client.handle, dc);
  };
  bool visibleInScript = false;
  client.script = [&](HWND window) {
    visibleInScript = IsWindowVisible(window) != FALSE;
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    // Bit 29 says that Alt is held down. The key is VK_UP, so if the host forwarded it the client
    // would record "key 38".
    PostMessageW(window, WM_SYSKEYDOWN, VK_UP, 1 << 29);
    PostMessageW(window, WM_MOUSEMOVE, 0, At(40, 150));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(41, 151));
    PostMessageW(window, WM_SYSCOMMAND, 16, 0);
    // A click on the button makes it send its parent a command with its id, seen below as "command
    // 601".
    PostMessageW(GetDlgItem(window, kProductButton), BM_CLICK, 0, 0);
    // Not consumed: the dialog manager turns it into Cancel.
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  };

  const std::int32_t result = host->RunDialog(client, LauncherFrame());

  EXPECT_EQ(result, kDialogCancel);
  EXPECT_TRUE(visibleInScript);
  EXPECT_EQ(clientSize, (Size{320, 240}));
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_TRUE(client.Saw("paint"));
  EXPECT_TRUE(client.Saw("erase"));
  EXPECT_GE(client.draws, 1) << "the owner-drawn button paints through its drawer";
  // In this order; the window system may add pointer moves of its own.
  const std::vector<std::string> expected{
      "key 40",      "key 13", "move 40,150", "down 41,151", "version information",
      "command 601", "key 27", "command 2"};
  // Each search starts where the last one ended, so extra events in between are allowed but a
  // wrong order isn't. After a miss there is nothing left to search, hence the break.
  auto next = client.events.begin();
  for (const std::string& event : expected) {
    next = std::find(next, client.events.end(), event);
    if (next == client.events.end()) {
      ADD_FAILURE() << "missing or out of order: " << event;
      break;
    }
  }
  EXPECT_FALSE(client.Saw("key 38")) << "a system key press never reaches the client";
  EXPECT_EQ(brushColour, RGB(255, 255, 255));
  EXPECT_EQ(backgroundMode, TRANSPARENT);
  // The control's handle outlives the window and does nothing.
  ASSERT_NE(button, nullptr);
  // The test still owns this object although the window and its controls are gone. Reads must give
  // empty values and writes must do nothing.
  EXPECT_EQ(button->Text(), "");
  button->SetText("after");
  EXPECT_FALSE(button->IsVisible());
}

TEST_F(Win32DialogTest, SystemMenuGetsTheVersionItem) {
  std::wstring itemText;
  UINT lastId = 0;
  bool hasMenu = false;
  client.setUp = [&](DialogWindow& window) {
    hasMenu = window.HasSystemMenu();
    window.AppendMenuSeparator();
    window.AppendMenuItem(16, "&Version Information");
    // FALSE asks for the window's own copy of the menu, the one the items were added to, and
    // doesn't reset it.
    HMENU menu = GetSystemMenu(client.handle, FALSE);
    const int count = GetMenuItemCount(menu);
    // Items are appended, so the new one is the last; positions count from 0.
    lastId = GetMenuItemID(menu, count - 1);
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
    itemText = text;
    window.EndDialog(kDialogOk);
  };
  EXPECT_EQ(host->RunDialog(client, LauncherFrame()), kDialogOk);
  EXPECT_TRUE(hasMenu);
  EXPECT_EQ(lastId, 16u);
  EXPECT_EQ(itemText, L"&Version Information");
  EXPECT_FALSE(client.Saw("paint")) << "a dialog ended while it is set up never shows";
}

TEST_F(Win32DialogTest, MirroredOnceByTheSystem) {
  struct Case {
    const char* name;
    bool beforeCreation;
  };
  for (const Case& mode : {Case{"switched before the control exists", true},
                           Case{"switched with the control in place", false}}) {
    SCOPED_TRACE(mode.name);
    RecordingClient run;
    RECT onScreen{};
    RECT clientOnScreen{};
    Rect logical;
    bool rtl = false;
    run.setUp = [&](DialogWindow& window) {
      ControlSpec spec;
      spec.text = "name";
      spec.rect = Rect{10, 10, 60, 30};
      spec.border = true;
      // The layout is switched on either side of the control's creation, since a control can take
      // mirroring from its parent when it is made or be moved by the later switch. Both orders
      // must end in the same place.
      if (mode.beforeCreation)
        SetWindowLayoutRtl(window, true);
      std::unique_ptr<HostWindow> box = window.CreateControl(spec, nullptr);
      if (!mode.beforeCreation)
        SetWindowLayoutRtl(window, true);
      rtl = box->LayoutRtl() && window.LayoutRtl();
      logical = box->RectInParent();
      // The spec sets no id, so the box is looked up as 0. All measuring happens in here, before
      // the box object leaves scope and the dialog ends.
      GetWindowRect(GetDlgItem(run.handle, 0), &onScreen);
      GetClientRect(run.handle, &clientOnScreen);
      MapWindowPoints(run.handle, nullptr, reinterpret_cast<POINT*>(&clientOnScreen), 2);
      window.EndDialog(kDialogOk);
    };
    host->RunDialog(run, LauncherFrame());
    EXPECT_TRUE(rtl);
    // Either way the box stands at its logical place, which the mirrored
    // window shows from the right edge: mirrored once, not twice.
    const LONG clientRight = std::max(clientOnScreen.left, clientOnScreen.right);
    EXPECT_EQ(logical, (Rect{10, 10, 60, 30}));
    // The logical left edge of 10 becomes a gap of 10 at the right. With the client area's right
    // edge at 500, the box spans 440 to 490, which keeps its width of 50.
    EXPECT_EQ(onScreen.right, clientRight - 10);
    EXPECT_EQ(onScreen.right - onScreen.left, 50);
  }
}

// A template the program has, and the same made in memory from its spec.
std::vector<DialogSpec> BothTemplates(DialogSpec spec) {
  // Copied before the spec is moved from in the return below. Only the id differs, so both runs
  // can be held to the same expectations.
  DialogSpec unknown = spec;
  unknown.templateId = 0x7FF0;
  return {std::move(spec), std::move(unknown)};
}

TEST_F(Win32DialogTest, ProductSelectionTemplateGivesItsListAndButtons) {
  for (const DialogSpec& spec : BothTemplates(CModelSelect::Template())) {
    SCOPED_TRACE(spec.templateId);
    RecordingClient run;
    std::vector<std::int32_t> indices;
    std::vector<std::string> texts;
    // Neither an index nor the -1 of an empty selection, so a value that was never read shows up
    // as wrong.
    std::int32_t selected = -2;
    std::int32_t cleared = -2;
    bool noSuchItem = false;
    bool buttonIsNoList = false;
    LONG style = 0;
    std::string okText;
    run.setUp = [&](DialogWindow& window) {
      style = GetWindowLongW(run.handle, GWL_STYLE);
      HostListBox* list = window.ListBox(kProductListId);
      // A failed assertion leaves only this lambda, not the test. The dialog then stays open until
      // the watchdog ends it, and the result check fails too.
      ASSERT_NE(list, nullptr);
      indices.push_back(list->AddString("Zeta"));
      indices.push_back(list->AddString("Alpha"));
      // The last two indices lie outside the two-item list, one past the end and one below 0, and
      // give empty text.
      texts = {list->GetText(0), list->GetText(1), list->GetText(2), list->GetText(-1)};
      list->SetCurSel(1);
      selected = list->GetCurSel();
      list->SetCurSel(-1);
      cleared = list->GetCurSel();
      noSuchItem = window.Item(999) == nullptr;
      buttonIsNoList = window.ListBox(kDialogOk) == nullptr;
      if (HostWindow* ok = window.Item(kDialogOk))
        okText = ok->Text();
      window.EndDialog(kDialogOk);
    };
    EXPECT_EQ(host->RunDialog(run, spec), kDialogOk);
    // Pop-up, caption, system menu; the system clips every top-level
    // window's siblings.
    EXPECT_EQ(static_cast<DWORD>(style) & ~DWORD{WS_CLIPSIBLINGS} & 0xFFFF0000u, 0x80C80000u);
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1})) << "appended, never sorted";
    EXPECT_EQ(texts, (std::vector<std::string>{"Zeta", "Alpha", "", ""}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(cleared, -1);
    EXPECT_TRUE(noSuchItem);
    EXPECT_TRUE(buttonIsNoList);
    EXPECT_EQ(okText, "OK");
  }
}

TEST_F(Win32DialogTest, EnterPressesTheDefaultButtonOfATemplate) {
  for (const DialogSpec& spec : BothTemplates(CAboutDlg::Template())) {
    SCOPED_TRACE(spec.templateId);
    RecordingClient run;
    // With Enter unclaimed, the dialog manager gets it after the client has seen it and presses
    // the default button, which arrives as command 1.
    run.consumedKeys.clear();
    run.script = [](HWND window) { PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0); };
    EXPECT_EQ(host->RunDialog(run, spec), kDialogOk);
    EXPECT_TRUE(run.Saw("key 13"));
    EXPECT_TRUE(run.Saw("command 1"));
  }
}

TEST_F(Win32DialogTest, AnInnerDialogIsOwnedAndTakesTheKeys) {
  RecordingClient inner;
  inner.consumedKeys.clear();
  HWND innerOwner = nullptr;
  bool outerDisabled = false;
  inner.script = [&](HWND window) {
    innerOwner = GetWindow(window, GW_OWNER);
    // A modal dialog disables its owner while it is open, so this has to be read from inside the
    // inner script.
    outerDisabled = IsWindowEnabled(client.handle) == FALSE;
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  client.script = [&](HWND window) {
    // Runs nested in the outer dialog's timer call and returns only when the inner dialog has
    // ended. The close message is therefore posted to an outer dialog that is enabled again.
    host->RunDialog(inner, CAboutDlg::Template());
    PostMessageW(window, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(host->RunDialog(client, LauncherFrame()), kDialogCancel);
  EXPECT_EQ(innerOwner, client.handle);
  EXPECT_TRUE(outerDisabled);
  EXPECT_TRUE(inner.Saw("key 40"));
  EXPECT_FALSE(client.Saw("key 40")) << "the outer dialog sees no key of the inner one";
}

TEST_F(Win32DialogTest, SnapshotShowsThePhysicalPixels) {
  // The logical left half painted red: on screen the left half, or the right
  // half of a mirrored window.
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    RecordingClient run;
    PictureData shown;
    run.setUp = [&](DialogWindow& window) { window.SetLayoutRtl(rightToLeft); };
    run.script = [&](HWND window) {
      RECT area{};
      GetClientRect(window, &area);
      // Half of the logical width, 0 to 160. In a mirrored window logical 0 lies at the right
      // edge, so the same rectangle covers the right half of the screen picture.
      area.right /= 2;
      HDC dc = GetDC(window);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &area, red);
      DeleteObject(red);
      ReleaseDC(window, dc);
      // Taken before the dialog is ended, while there is still a window to copy from.
      shown = run.window->Snapshot();
      run.window->EndDialog(kDialogOk);
    };
    ASSERT_EQ(host->RunDialog(run, LauncherFrame()), kDialogOk);
    ASSERT_EQ(shown.width, 320);
    ASSERT_EQ(shown.height, 240);
    ASSERT_EQ(shown.bitsPerPixel, 24);
    const auto redAt = [&](int x) {
      // Row 120 is the middle of the picture. Rows are a stride apart and a pixel takes three
      // bytes in the order red, green, blue, so x = 10 starts 30 bytes into the row.
      const std::size_t at = static_cast<std::size_t>(120 * shown.stride + x * 3);
      return shown.bits[at] == 255 && shown.bits[at + 1] == 0 && shown.bits[at + 2] == 0;
    };
    EXPECT_EQ(redAt(10), !rightToLeft);
    EXPECT_EQ(redAt(310), rightToLeft);
  }
}

TEST_F(Win32DialogTest, PaintedButtonsReachAssistiveTechnologies) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    RecordingClient run;
    run.setUp = [&](DialogWindow& window) {
      window.SetLayoutRtl(rightToLeft);
      // The last argument puts the focus on the second item, and the call below moves it to the
      // first. The state checks at the end would fail if that move were lost.
      window.SetAccessibleItems(
          {AccessibleItem{"Operation", "How to use it", Rect{30, 125, 156, 174}},
           AccessibleItem{"Network", "", Rect{30, 185, 156, 234}}},
          1);
      // The focus moved alone, the items kept.
      window.SetAccessibleFocus(0);
    };
    LONG count = 0;
    std::wstring name;
    std::wstring description;
    LONG role = 0;
    LONG state = 0;
    LONG secondState = 0;
    LONG left = 0;
    LONG width = 0;
    LONG hit = 0;
    RECT clientOnScreen{};
    HRESULT found = E_FAIL;
    run.script = [&](HWND window) {
      GetClientRect(window, &clientOnScreen);
      MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&clientOnScreen), 2);
      // The painted buttons are the items of a list of the client object.
      IAccessible* accessible = nullptr;
      found =
          AccessibleObjectFromWindow(window, static_cast<DWORD>(kAccessibleListObject),
                                     __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
      if (SUCCEEDED(found)) {
        VARIANT first{};
        first.vt = VT_I4;
        // Accessible children count from 1 and the client's items from 0: child 1 is "Operation",
        // and child 2 is the item that reports "press 1".
        first.lVal = 1;
        VARIANT second = first;
        second.lVal = 2;
        accessible->get_accChildCount(&count);
        BSTR text = nullptr;
        // The caller owns the returned string and frees it after copying. Freeing null is allowed,
        // so the call below also covers a failed request.
        if (accessible->get_accName(first, &text) == S_OK)
          name = text;
        SysFreeString(text);
        text = nullptr;
        if (accessible->get_accDescription(first, &text) == S_OK)
          description = text;
        SysFreeString(text);
        VARIANT value{};
        if (accessible->get_accRole(second, &value) == S_OK)
          role = value.lVal;
        if (accessible->get_accState(first, &value) == S_OK)
          state = value.lVal;
        if (accessible->get_accState(second, &value) == S_OK)
          secondState = value.lVal;
        LONG top = 0;
        LONG height = 0;
        // Gives screen coordinates. The hit test takes the middle of that same rectangle and must
        // lead back to child 2.
        accessible->accLocation(&left, &top, &width, &height, second);
        if (accessible->accHitTest(left + width / 2, top + height / 2, &value) == S_OK)
          hit = value.lVal;
        accessible->accDoDefaultAction(second);
        accessible->Release();
      }
      PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    run.consumedKeys.clear();
    // Accessibility objects need COM on this thread. It is closed only after the dialog has ended,
    // when the script has already released its interface.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(host->RunDialog(run, LauncherFrame()), kDialogCancel);
    CoUninitialize();
    EXPECT_EQ(found, S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(name, L"Operation");
    EXPECT_EQ(description, L"How to use it");
    EXPECT_EQ(role, ROLE_SYSTEM_LISTITEM);
    EXPECT_NE(state & STATE_SYSTEM_FOCUSED, 0);
    EXPECT_EQ(secondState & STATE_SYSTEM_FOCUSED, 0);
    const LONG clientLeft = std::min(clientOnScreen.left, clientOnScreen.right);
    const LONG clientRight = std::max(clientOnScreen.left, clientOnScreen.right);
    // The second item spans 30 to 156 logically, a width of 126. Mirrored, its logical right edge
    // becomes the left one: with the client's right edge at 500 it starts at 344 and ends at 470.
    EXPECT_EQ(left, rightToLeft ? clientRight - 156 : clientLeft + 30);
    EXPECT_EQ(width, 126);
    EXPECT_EQ(hit, 2);
    EXPECT_TRUE(run.Saw("press 1"));
  }
}

// Lets the window system deliver what it has queued for a while.
void Pump(DWORD milliseconds) {
  const DWORD until = GetTickCount() + milliseconds;
  // The signed difference stays right when the tick count wraps: from 0xFFFFFFFB to 5 it gives 10,
  // where a plain comparison would end the loop at once.
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      // Gives up the processor while the queue is empty, so that waiting doesn't keep it busy.
      Sleep(5);
    }
  }
}

TEST_F(Win32DialogTest, RealPointerInputArrivesInLogicalCoordinates) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    RecordingClient run;
    run.consumedKeys.clear();
    run.setUp = [&](DialogWindow& window) { window.SetLayoutRtl(rightToLeft); };
    run.script = [&](HWND window) {
      // The screen point the window shows its logical (40, 150) at.
      POINT at{40, 150};
      // Takes the window's mirroring into account, so both runs aim at the same logical point
      // although it lies at different places on the screen.
      MapWindowPoints(window, nullptr, &at, 1);
      SetCursorPos(at.x, at.y);
      // The move has to be delivered before the press is sent, and the press before Escape ends
      // the dialog, hence a wait after each.
      Pump(300);
      INPUT press[2] = {};
      press[0].type = INPUT_MOUSE;
      press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
      press[1].type = INPUT_MOUSE;
      press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
      // Real input goes to whatever window lies under the pointer, so the dialog must be visible
      // and uncovered at that point.
      SendInput(2, press, sizeof(INPUT));
      Pump(300);
      PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    EXPECT_EQ(host->RunDialog(run, LauncherFrame()), kDialogCancel);
    EXPECT_TRUE(run.Saw("move 40,150"));
    EXPECT_TRUE(run.Saw("down 40,150"));
  }
}

TEST_F(Win32DialogTest, MessageBoxShowsItsTextAndCaptionWithoutOwner) {
  // Static, because the timer procedure below can't capture locals. The text and the flag are
  // reset so that a repeated run doesn't see the last one's values.
  static std::wstring text;
  static HWND owner = nullptr;
  static bool found = false;
  text.clear();
  found = false;
  // A timer procedure is __stdcall on 32-bit Windows, which a lambda can't be.
  struct Probe {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
      HWND box = FindWindowW(L"#32770", L"ORLIX Manuals");
      // The box may not be up yet; the timer stays on and looks again 300 ms later.
      if (box == nullptr)
        return;
      KillTimer(nullptr, id);
      found = true;
      owner = GetWindow(box, GW_OWNER);
      wchar_t shown[128] = {};
      // 0xFFFF is the id a message box gives its text control.
      GetWindowTextW(GetDlgItem(box, 0xFFFF), shown, 128);
      text = shown;
      PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    }
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, &Probe::Tick);
  // Blocks until the box is closed. The box's own message loop serves the timer, so Tick can read
  // it and then press Enter.
  host->ShowMessage("No manual available.", "ORLIX Manuals", ReadingOrder::RightToLeft);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(found);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(text, L"No manual available.");
}

}  // namespace
}  // namespace orlix::test
