// The core's launcher window on the program's own host and the Windows
// services, with the product selection and version dialogs it opens.
#include <windows.h>
#undef DrawText
#undef LoadString

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/host/win32_host.h"
#include "platform/win32/win32_platform.h"
#include "startup/zindra_app.h"
#include "version/about_dlg.h"
#include "win32/window_gdi/launcher_run.h"
#include "win32/window_gdi/script_timer.h"
#include "window/zindra_dlg.h"

namespace orlix::test {
namespace {

// Holds up to 255 characters and cuts off longer texts. The buffer starts zeroed, so a null or
// closed window gives an empty string.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

TEST(Win32LauncherWindow, ShowsItsControlsMenuAndDialogs) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test runs at the same time out of each other's folders, and the registry
  // key below carries it for the same reason.
  const std::wstring root =
      std::wstring(temp) + L"orlix-window-test-" + std::to_wstring(GetCurrentProcessId());
  // The root comes first, as CreateDirectoryW makes only the last folder of a path.
  for (const wchar_t* folder : {L"", L"\\data", L"\\programs", L"\\temp"})
    CreateDirectoryW((root + folder).c_str(), nullptr);
  const auto narrow = [](const std::wstring& wide) {
    return std::string(wide.begin(), wide.end());
  };
  Win32PlatformOptions options;
  options.productsKey = L"Software\\ORLIX window test " + std::to_wstring(GetCurrentProcessId());
  options.productsKeyInCurrentUser = true;
  options.commonDataFolder = narrow(root + L"\\data");
  options.programFilesFolder = narrow(root + L"\\programs");
  options.tempFolder = narrow(root + L"\\temp");
  const Win32Platform platform(options);
  const std::unique_ptr<UiHostSource> source = MakeProgramUiHostSource(GetModuleHandleW(nullptr));
  UiHost* ui = source->Get();
  ASSERT_NE(ui, nullptr);

  const ApplicationState application = LauncherTexts();
  CZindraDlg window(platform.services(), application);
  ConnectDialogs(window, platform.services(), application, *ui);

  // The steps write their findings here by reference while the windows are open. The checks wait
  // until DoModal has returned, when the controls themselves are gone.
  HWND main = nullptr;
  std::wstring menuText;
  UINT menuId = 0;
  LONG nameBoxStyle = 0;
  RECT button{};
  std::wstring versionText;
  bool selectionShown = false;
  bool listShown = false;
  // The steps post their keys and commands instead of sending them. A sent message that opens a
  // modal dialog would not return until that dialog closed, and the step would hang inside it.
  std::vector<std::function<void()>> script{
      [&] {
        main = FindWindowW(nullptr, L"text 2");
        HMENU menu = GetSystemMenu(main, FALSE);
        const int count = GetMenuItemCount(menu);
        // The program's entry is expected at the very end of the system menu, so the last position
        // is read for both its id and its text.
        menuId = GetMenuItemID(menu, count - 1);
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
        menuText = text;
        nameBoxStyle = GetWindowLongW(GetDlgItem(main, kNameBoxId), GWL_STYLE);
        GetClientRect(GetDlgItem(main, kProductButtonId), &button);
        // Sends the command a click on that entry would, 16 being the id checked for it below, and
        // so opens the version dialog that the next step looks for.
        PostMessageW(main, WM_SYSCOMMAND, 16, 0);
      },
      [&] {
        HWND about = FindWindowW(nullptr, L"Version Information");
        versionText = TextOf(GetDlgItem(about, kVersionTextId));
        PostMessageW(about, WM_KEYDOWN, VK_RETURN, 0);
      },
      [&] { PostMessageW(main, WM_KEYDOWN, VK_SPACE, 0); },
      [&] {
        // The space key posted in the step before should have opened this dialog. If it didn't,
        // the handle is null, both flags stay false and the checks at the end report it.
        HWND selection = FindWindowW(nullptr, L"text 4");
        selectionShown = selection != nullptr && IsWindowVisible(selection);
        listShown = IsWindowVisible(GetDlgItem(selection, 1007)) != FALSE;
        PostMessageW(selection, WM_KEYDOWN, VK_ESCAPE, 0);
      },
      [&] { PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0); },
      // Anything still open when the script is done ends here.
      [&] { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); },
      [&] { PostMessageW(main, WM_CLOSE, 0, 0); },
  };
  std::size_t stepsRun = 0;
  {
    // The block ends the timer before the checks run, so its count is copied out first.
    const ScriptTimer timer(std::move(script), 400);
    EXPECT_EQ(window.DoModal(*ui), kDialogCancel);
    stepsRun = timer.done();
  }
  // Escape to the launcher is the fifth step, and the two after it only close what is left open. A
  // count of six or seven would mean that Escape had not ended the window.
  EXPECT_LE(stepsRun, 5u) << "the window closed on Escape";

  ASSERT_NE(main, nullptr);
  EXPECT_EQ(menuId, 16u);
  EXPECT_EQ(menuText, L"&Version Information");
  EXPECT_NE(nameBoxStyle & WS_BORDER, 0);
  // The product button's client area is exactly its face, 157 by 35, though its window was laid
  // out by the launcher and not by this test.
  EXPECT_EQ(button.right - button.left, 157);
  EXPECT_EQ(button.bottom - button.top, 35);
  EXPECT_NE(versionText.find(L"Version"), std::wstring::npos)
      << std::string(versionText.begin(), versionText.end());
  EXPECT_TRUE(selectionShown);
  EXPECT_TRUE(listShown);
  // Innermost folders go first, because RemoveDirectoryW removes only empty ones.
  for (const wchar_t* folder : {L"\\temp", L"\\programs", L"\\data", L""})
    RemoveDirectoryW((root + folder).c_str());
}

}  // namespace
}  // namespace orlix::test
