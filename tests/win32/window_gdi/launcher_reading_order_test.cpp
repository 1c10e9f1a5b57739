// The launcher window in a right-to-left language reads its texts right to
// left: a Latin word and a final full stop after Arabic words stand on their
// left, as the Linux window shows them.
#include <windows.h>
#undef DrawText
#undef LoadString

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "platform/geometry.h"
#include "win32/window_gdi/launcher_run.h"

namespace orlix::test {
namespace {

// "User's Guide".
constexpr const char* kArabic =
    "\xD8\xAF\xD9\x84\xD9\x8A\xD9\x84 \xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD8\xAE\xD8\xAF\xD9"
    "\x85";
constexpr int kDescriptionText = 9;

struct Ink {
  int left = INT_MAX;
  int right = -1;
};

// The columns of the logical `area` (mirrored on screen) where `shown`
// differs from `blank`, or from white without one.
Ink InkOf(const ClientPixels& shown, const std::optional<ClientPixels>& blank, Rect area) {
  Ink ink;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = shown.width - area.right; x < shown.width - area.left; ++x) {
      if (shown.At(x, y) != (blank ? blank->At(x, y) : 0xFFFFFFu)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
    }
  }
  return ink;
}

TEST(Win32LauncherReadingOrder, LatinWordAndFullStopFollowArabicWordsOnTheirLeft) {
  FakeMachine machine;
  for (const std::string& product :
       {std::string("XP-100"), std::string(kArabic), std::string(kArabic) + " PDF"}) {
    machine.RegisterProduct(product);
    machine.AddCatalogue(product, "opeg", "EN");
  }
  ApplicationState application = LauncherTexts();
  application.rightToLeft = true;
  const auto shot = [&](const std::string& product, const std::string& description) {
    application.localizedTexts[kDescriptionText] = description;
    ClientPixels shown;
    EXPECT_TRUE(RunLauncher(machine, application, product,
                            {[&](HWND window) { shown = PixelsOf(window); }}));
    return shown;
  };

  struct Case {
    const char* what;
    // The Arabic words alone and followed, and what shows without them.
    std::function<ClientPixels(const std::string&)> show;
    std::string followed;
    std::optional<ClientPixels> blank;
    // The first line's band, inside the name box's border.
    Rect area;
  };
  const Case cases[] = {
      {"description (DrawTextW)", [&](const std::string& text) { return shot("XP-100", text); },
       std::string(kArabic) + " PDF.", shot("XP-100", ""), Rect{365, 135, 679, 175}},
      {"name box (static control)", [&](const std::string& text) { return shot(text, ""); },
       std::string(kArabic) + " PDF", std::nullopt, Rect{32, 72, 518, 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClientPixels alone = c.show(kArabic);
    const ClientPixels followed = c.show(c.followed);
    ASSERT_GT(alone.width, c.area.right);
    ASSERT_EQ(followed.width, alone.width);
    const Ink arabic = InkOf(alone, c.blank, c.area);
    const Ink both = InkOf(followed, c.blank, c.area);
    ASSERT_GT(arabic.right - arabic.left, 40) << "no Arabic drawn";
    // The words start at the right where they start alone, drawn as alone;
    // what follows them lies further left.
    EXPECT_LT(both.left, arabic.left - 20);
    int unlike = 0;
    for (int y = c.area.top; y < c.area.bottom; ++y) {
      for (int x = arabic.left; x <= arabic.right; ++x) {
        if (followed.At(x, y) != alone.At(x, y))
          ++unlike;
      }
    }
    EXPECT_EQ(unlike, 0) << "the Arabic words moved: the line reads left to right";
  }
}

}  // namespace
}  // namespace orlix::test
