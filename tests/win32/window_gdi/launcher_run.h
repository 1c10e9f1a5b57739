#pragma once

#include <windows.h>
#undef DrawText
#undef LoadString

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app_state.h"
#include "fixtures/fake_machine.h"

// The core's launcher window shown for real on the program's own host and
// a fake machine's Windows services, driven by steps that run one per timer
// tick inside its modal loop. A window the steps leave open is closed.
namespace orlix {
class CZindraDlg;
}

namespace orlix::test {

using LauncherStep = std::function<void(HWND window)>;

// The texts "text 0" to "text 24", English, the face Tahoma (whose Wine
// copy has Arabic).
[[nodiscard]] ApplicationState LauncherTexts();

// ASCII as it is, anything else as "?": what assistive technologies read.
[[nodiscard]] std::string Narrow(const wchar_t* text);

// Shows the window for `product` in English; false when it never showed.
// `prepare` may change the window object before it is set up.
bool RunLauncher(FakeMachine& machine, const ApplicationState& application,
                 std::string_view product, std::vector<LauncherStep> steps,
                 const std::function<void(CZindraDlg&)>& prepare = {});

// What a window's client area shows, as it is on screen (a mirrored
// window's not mirrored back), 0xRRGGBB.
struct ClientPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  [[nodiscard]] std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};
[[nodiscard]] ClientPixels PixelsOf(HWND window);

}  // namespace orlix::test
