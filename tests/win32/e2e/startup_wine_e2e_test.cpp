// The installed Windows program's start under Wine: which product its window
// shows (products in the registry, the product log below C:\ProgramData,
// /DRV), the direct opening of a sole manual with its usage counts, and the
// startup messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/usage_journal.h"
#include "win32/e2e/wine_end_to_end.h"

namespace orlix::e2e::wine {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Lt;

struct ProductSetup {
  std::string_view key;
  std::vector<std::string_view> categories;
  std::string_view language = "EN";
  bool registered = true;
  bool only32BitView = false;
};

class WineStartup : public WineEndToEnd {
 protected:
  // A machine of its own for each case.
  void Fresh(const std::vector<ProductSetup>& products) {
    run_.reset();
    launcher_ = std::make_unique<WineLauncher>();
    for (const ProductSetup& product : products) {
      if (product.registered)
        launcher_->Product(product.key, product.categories, product.language);
      else
        launcher_->Manuals(product.key, product.categories, product.language);
      if (product.only32BitView)
        launcher_->RegisterProductIn32BitView(product.key);
    }
  }
};

TEST_F(WineStartup, TheWindowShowsTheProductThatTheStartupPicks) {
  struct Case {
    std::string_view name;
    std::vector<ProductSetup> products;
    std::optional<std::string> logBefore;
    Arguments arguments;
    std::string_view shown;
    std::optional<std::string> logAfter;
  };
  const ProductSetup a{"A", {"opeg", "useg"}};
  const ProductSetup b{"B", {"opeg", "netg"}};
  const Case cases[] = {
      {"one product with two categories", {a}, std::nullopt, {}, "A", std::nullopt},
      {"several products, no product log", {a, b}, std::nullopt, {}, "A", std::nullopt},
      {"the product log names the second", {a, b}, "B", {}, "B", "B"},
      {"the product log names a product no longer registered",
       {a, b, {"Z", {"opeg"}, "EN", false}},
       "Z",
       {},
       "A",
       "Z"},
      {"DRV names the second", {a, b}, "A", {"/DRV", "B"}, "B", "B"},
      {"DRV names an unregistered product with manuals",
       {a, b, {"C", {"opeg", "useg"}, "EN", false}},
       std::nullopt,
       {"-DRV", "C"},
       "C",
       "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.products);
    if (c.logBefore)
      launcher_->WriteProductLog(*c.logBefore);

    const std::optional<WindowId> window = Start(c.arguments);
    ASSERT_TRUE(window) << Log();
    // Enter opens the first category of the product shown.
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(launcher_->Opened(0), launcher_->ManualPath(c.shown, "opeg"));
    Close(*window);
    EXPECT_EQ(launcher_->ProductLog(), c.logAfter);
  }
}

TEST_F(WineStartup, TheOnlyProductsSoleManualOpensWithoutAWindowAndIsCounted) {
  struct Case {
    std::string_view name;
    std::vector<ProductSetup> products;
    Arguments arguments;
    std::string_view product;
    std::string_view category;
    // Launch source first, then the category's count.
    std::vector<int> items;
  };
  const Case cases[] = {
      {"one product with one category", {{"A", {"opeg"}}}, {}, "A", "opeg", {11, 5}},
      {"DRV names it, started from the desktop",
       {{"A", {"useg"}}},
       {"/DRV", "A", "/FR", "DESKTOP"},
       "A",
       "useg",
       {9, 6}},
      // A 32-bit program that read its own view would see B alone.
      {"a product of the registry's 32-bit view alone is not installed",
       {{"A", {"opeg"}}, {"B", {"useg"}, "EN", false, true}},
       {},
       "A",
       "opeg",
       {11, 5}},
      {"DRV names an unregistered product with one category",
       {{"A", {"opeg", "useg"}}, {"C", {"netg"}, "EN", false}},
       {"/DRV", "C"},
       "C",
       "netg",
       {11, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.products);
    launcher_->InstallUsageLibrary();

    run_ = launcher_->Start(c.arguments);
    EXPECT_TRUE(EndsWithoutAWindow()) << Log();
    EXPECT_EQ(run_->WaitForExit(), 0) << Log();
    EXPECT_EQ(launcher_->Opened(0), launcher_->ManualPath(c.product, c.category));
    EXPECT_EQ(launcher_->ProductLog(), std::nullopt);
    // The journal is complete once the process has ended.
    EXPECT_THAT(test::IncrementedItems(launcher_->UsageJournal()), ElementsAreArray(c.items));
  }
}

TEST_F(WineStartup, StartupMessagesAreClosedWithReturnAndEndTheRun) {
  struct Case {
    std::string_view name;
    std::vector<ProductSetup> products;
    Arguments arguments;
    std::string_view locale;
    // Fixed English without a language, else text 2 of that language.
    std::string_view caption;
    bool arabicTexts = false;
  };
  const Case cases[] = {
      // Icelandic is none of the launcher's languages.
      {"no language from the locale", {{"A", {"opeg", "useg"}}}, {}, "is_IS.UTF-8", kTitle},
      {"no product registered", {}, {"/LA", "FR"}, "en_US.UTF-8", kFrenchTitle},
      {"no product with manuals in the language",
       {{"A", {"opeg", "useg"}}},
       {"/LA", "FR"},
       "en_US.UTF-8",
       kFrenchTitle},
      {"DRV names a product without manuals",
       {{"A", {"opeg", "useg"}}, {"B", {"opeg"}}, {"Z", {}}},
       {"/DRV", "Z"},
       "en_US.UTF-8",
       kTitle},
      // Read right to left.
      // Wine writes a title's WM_NAME in the locale's encoding, which a locale
      // the machine lacks turns into "?"; C.UTF-8 is always there.
      {"no product with manuals in Arabic",
       {{"A", {"opeg", "useg"}}},
       {"/LA", "AR"},
       "C.UTF-8",
       kArabicTitle,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.products);
    if (c.arabicTexts)
      launcher_->InstallArabicTexts();

    run_ = launcher_->Start(c.arguments, c.locale);
    const std::optional<WindowId> box = display().WaitForWindow(c.caption);
    ASSERT_TRUE(box) << Log();
    // A message box, not the launcher window of the same title.
    const std::optional<WindowSize> size = display().Size(*box);
    ASSERT_TRUE(size);
    EXPECT_THAT(size->width * size->height, Lt(kWindowSize.width * kWindowSize.height));
    // Return would open a manual in the launcher window; here it closes.
    ASSERT_TRUE(display().Focus(*box));
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(run_->WaitForExit(), 0) << Log();
    EXPECT_THAT(launcher_->Launches(), IsEmpty());
    EXPECT_EQ(launcher_->ProductLog(), std::nullopt);
  }
}

}  // namespace
}  // namespace orlix::e2e::wine
