// The installed Windows program's window under Wine, driven as a user drives
// it: the pointer, the arrow keys and Enter with the usage counts, the
// product dialog writing the product log, the system menu's version
// information, the online address when a manual's file is missing, and the
// layout mirrored for a right-to-left language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/usage_journal.h"
#include "win32/e2e/wine_end_to_end.h"

namespace orlix::e2e::wine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class WineWindow : public WineEndToEnd {
 protected:
  [[nodiscard]] std::string Manual(std::string_view key, std::string_view category) const {
    return launcher_->ManualPath(key, category);
  }
};

TEST_F(WineWindow, ThePointerHighlightsAButtonAndAClickOpensItAndCountsIt) {
  launcher_->Product("A", {"opeg", "useg", "netg"});
  launcher_->InstallUsageLibrary();
  const std::optional<WindowId> window = Start({"/FR", "DESKTOP"});
  ASSERT_TRUE(window) << Log();

  ASSERT_TRUE(display().MovePointer(*window, CategoryButton(2).x, CategoryButton(2).y));
  ASSERT_TRUE(display().Click(1));
  EXPECT_EQ(launcher_->Opened(0), Manual("A", "netg"));
  // The pointer moved the highlight there, so Enter opens the same.
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_->Opened(1), Manual("A", "netg"));
  Close(*window);

  // Started from the desktop (item 9), counted on the first opening only,
  // then twice the count of "netg" (item 7), for the catalogue's device.
  const std::vector<std::string> journal = launcher_->UsageJournal();
  ASSERT_FALSE(journal.empty());
  EXPECT_THAT(journal.front(), StartsWith("IncrementLogFile|A|KVD_A_EN.xml|9|"));
  EXPECT_THAT(test::IncrementedItems(journal), ElementsAre(9, 7, 7));
}

TEST_F(WineWindow, ArrowKeysMoveTheHighlightWithoutWrappingAndEnterOpensIt) {
  launcher_->Product("A", {"opeg", "useg", "netg"});
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << Log();

  // Wine hands a new window the pointer position it last saw in one of its
  // windows, which may lie over a button and highlight it; two Ups reach the
  // first button from wherever the highlight starts, as no key wraps.
  ExpectOpenings("A", {
                          {{"Up", "Up", "Return"}, "opeg"},
                          {{"Down", "Return"}, "useg"},
                          // The second Down is on the last button.
                          {{"Down", "Down", "Return"}, "netg"},
                          {{"Up", "Return"}, "useg"},
                          {{"Up", "Up", "Return"}, "opeg"},
                      });
  Close(*window);
}

TEST_F(WineWindow, TheProductDialogWritesTheChoiceToTheProductLogOnOkOnly) {
  launcher_->Product("A", {"opeg", "useg"});
  launcher_->Product("B", {"netg", "admg"});
  struct Case {
    std::string_view name;
    bool productButton;  // else Space
    std::string closeKey;
    std::optional<std::string> log;
    // The first category of the product shown afterwards.
    std::string_view product;
    std::string_view opened;
  };
  const Case cases[] = {
      {"Space, then OK on the next product", false, "Return", "B", "B", "netg"},
      {"the product button, then Cancel", true, "Escape", std::nullopt, "A", "opeg"},
  };
  std::size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(launcher_->ProductLogPath());
    const std::optional<WindowId> window = Start();
    ASSERT_TRUE(window) << Log();

    if (c.productButton) {
      ASSERT_TRUE(display().MovePointer(*window, kProductButton.x, kProductButton.y));
      ASSERT_TRUE(display().Click(1));
    } else {
      ASSERT_TRUE(display().Keys({"space"}));
    }
    const std::optional<WindowId> dialog = display().WaitForWindow(kSelectProductTitle);
    ASSERT_TRUE(dialog) << Log();
    ASSERT_TRUE(display().Focus(*dialog));
    // A is preselected; B is next in the list.
    ASSERT_TRUE(display().Keys({"Down", c.closeKey}));
    ASSERT_TRUE(display().WaitUntilNoWindow(kSelectProductTitle));
    EXPECT_EQ(launcher_->ProductLog(), c.log);

    Point(*window, kPanel);
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(launcher_->Opened(opened++), Manual(c.product, c.opened));
    Close(*window);
  }
}

TEST_F(WineWindow, TheSystemMenuOpensTheVersionInformation) {
  launcher_->Product("A", {"opeg", "useg"});
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << Log();

  // Alt+Space opens the system menu, whose "&Version Information" V chooses.
  ASSERT_TRUE(display().Keys({"alt+space"}));
  // The menu is a window of its own beside the launcher's; Wine marks both
  // with the process.
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<WindowId> windows = display().VisibleWindowsOf(run_->pid());
    return std::any_of(windows.begin(), windows.end(),
                       [&](const WindowId& shown) { return shown != *window; });
  })) << Log();
  ASSERT_TRUE(display().Keys({"v"}));
  const std::optional<WindowId> dialog = display().WaitForWindow(kVersionTitle);
  ASSERT_TRUE(dialog) << Log();
  ASSERT_TRUE(display().Focus(*dialog));
  ASSERT_TRUE(display().Keys({"Return"}));
  ASSERT_TRUE(display().WaitUntilNoWindow(kVersionTitle));

  // The window goes on as before.
  Point(*window, kPanel);
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_->Opened(0), Manual("A", "opeg"));
  Close(*window);
}

TEST_F(WineWindow, AManualWhoseFileIsMissingOpensItsOnlineAddress) {
  launcher_->Product("A", {"opeg", "useg"});
  std::filesystem::remove(launcher_->ManualBase() + "/A/opeg/EN/A-opeg.pdf");
  const std::optional<WindowId> window =
      Start({}, "en_US.UTF-8", {"ORLIX_REDIRECTOR_HOST=redirect.test"});
  ASSERT_TRUE(window) << Log();

  ASSERT_TRUE(display().Keys({"Return"}));
  ASSERT_TRUE(launcher_->WaitForLaunches(1));
  const Arguments launch = launcher_->Launches().front();
  ASSERT_EQ(launch.size(), 2U);
  EXPECT_EQ(launch[0], "web");
  // The user's locale and nation as Wine reports them for en_US, a 64-bit
  // system, the program's name and its version resource.
  EXPECT_THAT(launch[1], StartsWith("http://redirect.test/qmt_pubs/redirect2.php?model=a&type=og"
                                    "&lang=en&filename=a-opeg.pdf&LGW=0x409&CNW=0xF4&OSV=WIN64_"));
  EXPECT_THAT(launch[1], HasSubstr("&EXE=orlix-manuals&VER="));
  // The file next to it still opens as a file.
  ASSERT_TRUE(display().Keys({"Down", "Return"}));
  EXPECT_EQ(launcher_->Opened(1), Manual("A", "useg"));
  Close(*window);
}

TEST_F(WineWindow, ARightToLeftLanguageMirrorsTheWindow) {
  launcher_->InstallArabicTexts();
  launcher_->Product("A", {"opeg", "useg"}, "AR");
  // Wine writes the title's WM_NAME in the locale's encoding, which a locale
  // the machine lacks turns into "?"; C.UTF-8 is always there.
  const std::optional<WindowId> window = Start({"/LA", "AR"}, "C.UTF-8", {}, kArabicTitle);
  ASSERT_TRUE(window) << Log();

  // The buttons sit at the right: a click where the first one sits left to
  // right meets the panel and opens nothing; its mirror image opens it.
  const ClientPoint leftToRight = CategoryButton(1);
  ASSERT_TRUE(display().MovePointer(*window, leftToRight.x, leftToRight.y));
  ASSERT_TRUE(display().Click(1));
  ASSERT_TRUE(display().MovePointer(*window, kWindowSize.width - leftToRight.x, leftToRight.y));
  ASSERT_TRUE(display().Click(1));
  EXPECT_EQ(launcher_->Opened(0), launcher_->ManualPath("A", "useg", "AR"));
  EXPECT_EQ(launcher_->Launches().size(), 1U);
  Close(*window);
}

}  // namespace
}  // namespace orlix::e2e::wine
