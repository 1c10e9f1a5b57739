/*
 * Runs the launcher as a real modal window and lets a test act on it from inside its message loop.
 * RunLauncher puts the steps in a Script, points `running` at it and starts a thread timer before
 * DoModal blocks. Each tick then finds the window by its title and runs one step, and once the
 * steps are used up it asks the window to close. PixelsOf is meant for use within a step, while
 * the window is still on screen. As `running` is a single pointer, only one launcher can be driven
 * at a time.
 */
#include "win32/window_gdi/launcher_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/win32_machine.h"
#include "platform/win32/host/win32_host.h"
#include "window/zindra_dlg.h"

namespace orlix::test {

namespace {

struct Script {
  std::vector<LauncherStep> steps;
  std::size_t next = 0;
  std::wstring title;
};
Script* running = nullptr;

// Ticks that come before the window exists use up no step, so a slow start delays the script
// without losing any of it.
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
  if (running == nullptr)
    return;
  HWND window = FindWindowW(L"#32770", running->title.c_str());
  if (window == nullptr)
    return;
  if (running->next < running->steps.size()) {
    // `next` moves on before the step is called. If the step runs a message loop of its own, a
    // tick in there goes on to the following step and doesn't repeat this one.
    running->steps[running->next++](window);
    return;
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace

ApplicationState LauncherTexts() {
  ApplicationState application;
  for (int number = 0; number < 25; ++number)
    application.localizedTexts.push_back("text " + std::to_string(number));
  application.fontFace = "Tahoma";
  return application;
}

// Counts by UTF-16 unit, so a character stored as a surrogate pair gives two question marks. A
// null text gives an empty string.
std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (; text != nullptr && *text != L'\0'; ++text)
    narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
  return narrow;
}

bool RunLauncher(FakeMachine& machine, const ApplicationState& application,
                 std::string_view product, std::vector<LauncherStep> steps,
                 const std::function<void(CZindraDlg&)>& prepare) {
  const std::unique_ptr<UiHostSource> source = MakeProgramUiHostSource(GetModuleHandleW(nullptr));
  UiHost* ui = source->Get();
  if (ui == nullptr)
    return false;
  CZindraDlg window(machine.services(), application);
  window.catalogue.productFolder = std::string(product);
  window.catalogue.languageCode = "EN";
  // Comes after the product and language are set, so `prepare` can override them too.
  if (prepare)
    prepare(window);
  Script script{std::move(steps), 0, Wide(application.Text(2))};
  running = &script;
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, &RunStep);
  window.DoModal(*ui);
  // The script is a local, so the timer and the pointer to it must both be gone before this
  // returns.
  KillTimer(nullptr, timer);
  running = nullptr;
  EXPECT_EQ(script.next, script.steps.size()) << "the window closed before its last step";
  return script.next > 0 || script.steps.empty();
}

ClientPixels PixelsOf(HWND window) {
  ClientPixels shown;
  RECT client{};
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
    return shown;
  // Paints what is still pending, or the copy could show stale content.
  UpdateWindow(window);
  HDC screen = GetDC(window);
  if (screen == nullptr)
    return shown;
  // The screen's pixels, not mirrored back.
  SetLayout(screen, 0);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, client.right, client.bottom);
  if (memory != nullptr && copy != nullptr) {
    HGDIOBJ before = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    // GetDIBits needs a bitmap that is not selected into a device context.
    SelectObject(memory, before);
    BITMAPINFOHEADER rows{};
    rows.biSize = sizeof rows;
    rows.biWidth = client.right;
    // A negative height asks for the top row first, which is how ClientPixels::At counts y. At 32
    // bits a pixel the rows have no padding, so the width alone is the stride.
    rows.biHeight = -client.bottom;
    rows.biPlanes = 1;
    rows.biBitCount = 32;
    rows.biCompression = BI_RGB;
    shown.pixels.resize(static_cast<std::size_t>(client.right) *
                        static_cast<std::size_t>(client.bottom));
    if (GetDIBits(memory, copy, 0, static_cast<UINT>(client.bottom), shown.pixels.data(),
                  reinterpret_cast<BITMAPINFO*>(&rows), DIB_RGB_COLORS) == client.bottom) {
      // The size is set only once all rows have been read, so a failed copy stays 0 by 0.
      shown.width = client.right;
      shown.height = client.bottom;
      // The top byte holds no colour and is cleared so that pixels compare equal to plain 0xRRGGBB
      // values.
      for (std::uint32_t& pixel : shown.pixels)
        pixel &= 0xFFFFFF;
    } else {
      shown.pixels.clear();
    }
  }
  if (copy != nullptr)
    DeleteObject(copy);
  if (memory != nullptr)
    DeleteDC(memory);
  ReleaseDC(window, screen);
  return shown;
}

}  // namespace orlix::test
