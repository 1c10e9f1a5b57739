#include "platform/win32/host/win32_dpi.h"

#include <cstdlib>

namespace orlix {

namespace {

// From the headers of Windows 10, which _WIN32_WINNT 0x0601 leaves out.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
constexpr int kDialogDisableAll = 0x0001;  // DDC_DISABLE_ALL

template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr)
    return nullptr;
  // A function pointer from GetProcAddress has to be cast to its real type.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

std::int64_t DivideRounded(std::int64_t value, std::int64_t by) {
  const std::int64_t rounded = (std::llabs(value) + by / 2) / by;
  return value < 0 ? -rounded : rounded;
}

std::int64_t DivideDown(std::int64_t value, std::int64_t by) {
  const std::int64_t quotient = value / by;
  return (value % by != 0 && value < 0) ? quotient - 1 : quotient;
}

std::int32_t Clamped(std::int64_t value) {
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t ToDevice(std::int32_t value, std::int32_t dpi) {
  if (dpi <= 0 || dpi == kCoreDpi)
    return value;
  return Clamped(DivideRounded(std::int64_t{value} * dpi, kCoreDpi));
}

Rect ToDevice(Rect rect, std::int32_t dpi) {
  return Rect{ToDevice(rect.left, dpi), ToDevice(rect.top, dpi), ToDevice(rect.right, dpi),
              ToDevice(rect.bottom, dpi)};
}

std::int32_t ToCore(std::int32_t value, std::int32_t dpi) {
  if (dpi <= 0 || dpi == kCoreDpi)
    return value;
  return Clamped(DivideRounded(std::int64_t{value} * kCoreDpi, dpi));
}

Rect ToCore(Rect rect, std::int32_t dpi) {
  return Rect{ToCore(rect.left, dpi), ToCore(rect.top, dpi), ToCore(rect.right, dpi),
              ToCore(rect.bottom, dpi)};
}

Point PointToCore(std::int32_t x, std::int32_t y, std::int32_t dpi) {
  if (dpi <= 0 || dpi == kCoreDpi)
    return Point{x, y};
  return Point{Clamped(DivideDown(std::int64_t{x} * kCoreDpi, dpi)),
               Clamped(DivideDown(std::int64_t{y} * kCoreDpi, dpi))};
}

std::int32_t WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi > 0)
      return static_cast<std::int32_t>(dpi);
  }
  HDC screen = GetDC(nullptr);
  if (screen == nullptr)
    return kCoreDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kCoreDpi;
}

RECT OuterRectForDpi(RECT client, DWORD style, DWORD exStyle, std::int32_t dpi) {
  static const auto adjustForDpi =
      User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT outer = client;
  if (adjustForDpi != nullptr && dpi > 0 &&
      adjustForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    return outer;
  outer = client;
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  return outer;
}

void KeepDialogLayoutOnDpiChange(HWND dialog) {
  static const auto setBehaviour =
      User32Function<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior");
  if (setBehaviour != nullptr)
    setBehaviour(dialog, kDialogDisableAll, kDialogDisableAll);
}

}  // namespace orlix
