// The core's launcher window on the program's own host at the screen's
// density: Win32WindowDpi runs these once at 96, 144 and 192 dpi, each in a
// Wine server of its own (ORLIX_TEST_DPI names the density it set up), on
// a screen with room for the window at twice the size.
#include <windows.h>
#undef DrawText
#undef LoadString

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/host/win32_host.h"
#include "platform/win32/host/win32_resources.h"
#include "platform/win32/win32_platform.h"
#include "win32/window_gdi/launcher_run.h"
#include "win32/window_gdi/script_timer.h"
#include "window/zindra_dlg.h"

namespace orlix::test {
namespace {

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// What the core's layout becomes on screen at one density.
struct Expected {
  int dpi;
  SIZE outer;
  // The name box in the client area, as the left-to-right window has it.
  RECT nameBox;
  SIZE button;
  LONG nameFontHeight;
};

constexpr Expected kDensities[] = {
    {96, {720, 530}, {30, 70, 520, 107}, {157, 35}, -23},
    // Halves away from zero; the button keeps its corner at (795, 107).
    {144, {1080, 795}, {45, 105, 780, 161}, {236, 52}, -35},
    {192, {1440, 1060}, {60, 140, 1040, 214}, {314, 70}, -46},
};

const Expected* At(int dpi) {
  for (const Expected& expected : kDensities) {
    if (expected.dpi == dpi)
      return &expected;
  }
  return nullptr;
}

struct Pixel {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

Pixel PixelAt(const PictureData& picture, int x, int y) {
  const std::size_t bytes = static_cast<std::size_t>(picture.bitsPerPixel / 8);
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.stride) +
                         static_cast<std::size_t>(x) * bytes;
  return Pixel{picture.bits[at], picture.bits[at + 1], picture.bits[at + 2]};
}

// The average of the double-size picture's pixels under a device pixel at
// `dpi`, sampled four by four.
Pixel Under(const PictureData& dense, int x, int y, int dpi) {
  int red = 0;
  int green = 0;
  int blue = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const Pixel pixel = PixelAt(dense, (8 * x + 2 * column + 1) * 192 / (8 * dpi),
                                  (8 * y + 2 * row + 1) * 192 / (8 * dpi));
      red += pixel.red;
      green += pixel.green;
      blue += pixel.blue;
    }
  }
  return Pixel{static_cast<std::uint8_t>(red / 16), static_cast<std::uint8_t>(green / 16),
               static_cast<std::uint8_t>(blue / 16)};
}

int Difference(Pixel a, Pixel b) {
  return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// What the window showed at one moment.
struct Shown {
  RECT outer{};
  // Screen rectangles, which mirroring leaves as they are on screen.
  RECT client{};
  RECT nameBox{};
  RECT button{};
  LONG nameFontHeight = 0;
  PictureData pixels;
};

// The window's client object: keeps the dialog, to read what it shows.
class ShownLauncher final : public CZindraDlg {
 public:
  using CZindraDlg::CZindraDlg;
  bool OnInitDialog(DialogWindow& window) override {
    dialog = &window;
    return CZindraDlg::OnInitDialog(window);
  }
  Shown Look(HWND main) const {
    Shown shown;
    GetWindowRect(main, &shown.outer);
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    GetWindowInfo(main, &info);
    shown.client = info.rcClient;
    GetWindowRect(GetDlgItem(main, kNameBoxId), &shown.nameBox);
    GetWindowRect(GetDlgItem(main, kProductButtonId), &shown.button);
    LOGFONTW font{};
    const auto handle =
        reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(main, kNameBoxId), WM_GETFONT, 0, 0));
    if (GetObjectW(handle, sizeof font, &font) == sizeof font)
      shown.nameFontHeight = font.lfHeight;
    shown.pixels = dialog->Snapshot();
    return shown;
  }

  DialogWindow* dialog = nullptr;
};

class Win32DpiTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    root_ =
        narrow(std::wstring(temp) + L"orlix-dpi-test-" + std::to_wstring(GetCurrentProcessId()));
    // The program's folder beside the product's manuals, which offer two
    // categories in English.
    for (const char* folder : {"", "\\Launcher", "\\data", "\\temp", "\\XP-100", "\\XP-100\\opeg",
                               "\\XP-100\\opeg\\EN", "\\XP-100\\useg", "\\XP-100\\useg\\EN"})
      folders_.push_back(root_ + folder);
    for (const std::string& folder : folders_)
      CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* category : {"opeg", "useg"}) {
      const std::string path = root_ + "\\XP-100\\" + category + "\\EN\\MANUINFO.XML";
      std::ofstream(path) << "<ManualInfo><DeviceID>D</DeviceID><DriverName>N</DriverName>"
                             "<ManualType>T</ManualType><Language>EN</Language>"
                             "<FileName>m.pdf</FileName></ManualInfo>";
      files_.push_back(path);
    }
  }
  void TearDown() override {
    for (const std::string& file : files_)
      DeleteFileA(file.c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
      RemoveDirectoryA(folder->c_str());
  }

  static std::string narrow(const std::wstring& wide) { return {wide.begin(), wide.end()}; }

  std::string root_;
  std::vector<std::string> folders_;
  std::vector<std::string> files_;
};

TEST_P(Win32DpiTest, LauncherFollowsTheScreensDensityAndWmDpiChanged) {
  const bool rightToLeft = GetParam();
  const int dpi = ScreenDpi();
  if (const char* asked = std::getenv("ORLIX_TEST_DPI")) {
    ASSERT_EQ(dpi, std::atoi(asked)) << "the prefix's LogPixels did not take";
  }
  const Expected* expected = At(dpi);
  if (expected == nullptr)
    GTEST_SKIP() << "no expectations at " << dpi << " dpi";
  // Under Wine the message never comes (one density for every screen): the
  // test sends it, for the other end of the range.
  const Expected& changed = *At(dpi == 192 ? 96 : 192);

  Win32PlatformOptions options;
  options.productsKey = L"Software\\ORLIX dpi test " + std::to_wstring(GetCurrentProcessId());
  options.productsKeyInCurrentUser = true;
  options.commonDataFolder = root_ + "\\data";
  options.programFilesFolder = root_;
  options.programFile = root_ + "\\Launcher\\orlix-manuals.exe";
  options.tempFolder = root_ + "\\temp";
  const Win32Platform platform(options);
  const std::unique_ptr<UiHostSource> source = MakeProgramUiHostSource(GetModuleHandleW(nullptr));
  UiHost* ui = source->Get();
  ASSERT_NE(ui, nullptr);
  ApplicationState application = LauncherTexts();
  application.rightToLeft = rightToLeft;
  ShownLauncher window(platform.services(), application);
  window.catalogue.productFolder = "XP-100";
  window.catalogue.languageCode = "EN";

  HWND main = nullptr;
  Shown before;
  Shown after;
  std::int32_t pointed = 0;
  RECT suggested{};
  std::vector<std::function<void()>> script{
      [&] {
        main = FindWindowW(nullptr, L"text 2");
        before = window.Look(main);
        // The second category's button, (30, 185, 356, 234), in device pixels.
        const int x = MulDiv(193, dpi, 96);
        const int y = MulDiv(200, dpi, 96);
        PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      },
      [&] {
        pointed = window.highlightedCode;
        // Where the screen has room for it, as on a monitor of its own.
        suggested = RECT{0, 0, changed.outer.cx, changed.outer.cy};
        SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(changed.dpi, changed.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
      },
      [&] { after = window.Look(main); },
      [&] { PostMessageW(main, WM_CLOSE, 0, 0); },
  };
  {
    const ScriptTimer timer(std::move(script), 400);
    window.DoModal(*ui);
  }
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(pointed, 200) << "the pointer's device pixels map back to the core's units";

  const std::unique_ptr<Resources> resources = MakeWin32Resources(GetModuleHandleW(nullptr));
  const auto decode = [&](std::optional<std::span<const std::uint8_t>> bytes) {
    return bytes ? resources->Decode(*bytes).value_or(PictureData{}) : PictureData{};
  };
  // In right to left the header band covers the background's top, logo
  // mirrored in place; both appear flipped.
  const std::uint16_t top = rightToLeft ? 142 : 136;
  const PictureData picture = decode(resources->Find(ResourceType::Png, top));
  const PictureData dense = decode(resources->FindDoubleSize(ResourceType::Png, top));
  ASSERT_FALSE(picture.empty());
  ASSERT_FALSE(dense.empty());

  for (const auto& [shown, at] : {std::pair{&before, expected}, std::pair{&after, &changed}}) {
    SCOPED_TRACE(testing::Message() << (rightToLeft ? "right to left" : "left to right") << " at "
                                    << at->dpi << " dpi");
    EXPECT_EQ(shown->outer.right - shown->outer.left, at->outer.cx);
    EXPECT_EQ(shown->outer.bottom - shown->outer.top, at->outer.cy);
    // Mirrored, the core's left edges are measured from the client's right.
    const RECT& box = shown->nameBox;
    const LONG left = rightToLeft ? shown->client.right - box.right : box.left - shown->client.left;
    EXPECT_EQ(left, at->nameBox.left);
    EXPECT_EQ(box.top - shown->client.top, at->nameBox.top);
    EXPECT_EQ(box.right - box.left, at->nameBox.right - at->nameBox.left);
    EXPECT_EQ(box.bottom - box.top, at->nameBox.bottom - at->nameBox.top);
    EXPECT_EQ(shown->button.right - shown->button.left, at->button.cx);
    EXPECT_EQ(shown->button.bottom - shown->button.top, at->button.cy);
    EXPECT_EQ(shown->nameFontHeight, at->nameFontHeight);

    // The logo's corner of the top band, away from the title and the
    // controls: from 1.5x the double-size picture, copied as it is at 2x.
    const PictureData& pixels = shown->pixels;
    ASSERT_GT(pixels.width, 0);
    bool detailOfItsOwn = false;
    // The mean difference from what should show, the screen read `shift`
    // pixels further along each axis.
    const auto meanDifference = [&](int shift) {
      long total = 0;
      long count = 0;
      for (int y = at->dpi / 12; y < at->dpi * 40 / 96; ++y) {
        for (int x = at->dpi * 560 / 96; x < at->dpi * 700 / 96 && x + 1 < pixels.width; ++x) {
          const int onScreen = rightToLeft ? pixels.width - 1 - x - shift : x + shift;
          Pixel want;
          if (at->dpi == 96) {
            want = PixelAt(picture, x, y);
          } else {
            want = Under(dense, x, y, at->dpi);
            const Pixel plain = PixelAt(picture, x * 96 / at->dpi, y * 96 / at->dpi);
            detailOfItsOwn = detailOfItsOwn || Difference(want, plain) > 60;
          }
          total += Difference(PixelAt(pixels, onScreen, y + shift), want);
          ++count;
        }
      }
      return count > 0 ? total / count : 1000;
    };
    if (at->dpi == 144) {
      // Shrunk with Wine's HALFTONE, which is no exact average: about the
      // double size's pixels under each device pixel. A picture a pixel off
      // or at another size is far off (50 and more); which artwork it
      // shrinks, the surface's own tests tell.
      EXPECT_LT(meanDifference(0), 30);
      EXPECT_GT(meanDifference(1), 40);
    } else {
      EXPECT_EQ(meanDifference(0), 0) << "copied as it is";
    }
    if (at->dpi != 96) {
      EXPECT_TRUE(detailOfItsOwn) << "the double-size artwork is no enlargement";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, Win32DpiTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& direction) {
                           return direction.param ? "RightToLeft" : "LeftToRight";
                         });

}  // namespace
}  // namespace orlix::test
