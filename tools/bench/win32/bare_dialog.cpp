// The baseline of the window's benchmark under Wine: a minimal Win32 program
// that shows a 720 x 530 dialog drawing one line of text in the face and
// size of the launcher's category descriptions, and ends right after its
// first paint, reporting it as the launcher does.
#include <windows.h>

#include "platform/win32/host/win32_bench_paint.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 530;
// Arial at 21 pixels, the size whose line fills the descriptions' cell of 23,
// as the Linux baseline draws it.
constexpr int kTextPixelSize = 21;
constexpr UINT kPaintedMessage = WM_APP + 1;

void Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr)
    return;
  LOGFONTW face{};
  face.lfHeight = -kTextPixelSize;
  face.lfWeight = FW_NORMAL;
  face.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(face.lfFaceName, L"Arial");
  HFONT font = CreateFontIndirectW(&face);
  HGDIOBJ before = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  static constexpr wchar_t kLine[] = L"Operating instructions";
  TextOutW(dc, 365, 160, kLine, static_cast<int>(sizeof kLine / sizeof kLine[0]) - 1);
  SelectObject(dc, before);
  DeleteObject(font);
  EndPaint(window, &paint);
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  static bool reported = false;
  switch (message) {
    case WM_INITDIALOG: {
      RECT outer{0, 0, kWidth, kHeight};
      AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
      const int width = outer.right - outer.left;
      const int height = outer.bottom - outer.top;
      SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
      return TRUE;
    }
    case WM_PAINT:
      Paint(window);
      if (!reported) {
        reported = true;
        PostMessageW(window, kPaintedMessage, 0, 0);
      }
      return TRUE;
    case kPaintedMessage:
      orlix::ReportBenchmarkPaint(window);
      EndDialog(window, 0);
      return TRUE;
    case WM_CLOSE:
      EndDialog(window, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  // A dialog template with no items, then no menu, the default class and no
  // title: the header's nine words and three zero words, DWORD-aligned.
  alignas(4) WORD words[12]{};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
  CopyMemory(words, &style, sizeof style);
  return static_cast<int>(DialogBoxIndirectParamW(
      instance, reinterpret_cast<const DLGTEMPLATE*>(words), nullptr, &DialogProc, 0));
}
