// The installed launcher's start: which product its window shows, the direct
// opening of a sole manual, the two startup messages, and a second start
// while one runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/end_to_end.h"
#include "fixtures/usage_journal.h"

namespace orlix::e2e {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Lt;
using ::testing::StartsWith;

// One product as a case wants it. With `registered` false its manuals are set up through Manuals
// alone, without Product, which gives the cases a product that has manuals but is not registered.
struct ProductSetup {
  std::string_view key;
  std::vector<std::string_view> categories;
  std::string_view language = "EN";
  bool registered = true;
};

void Set(InstalledLauncher& launcher, const std::vector<ProductSetup>& products) {
  for (const ProductSetup& product : products) {
    if (product.registered)
      launcher.Product(product.key, product.categories, product.language);
    else
      launcher.Manuals(product.key, product.categories, product.language);
  }
}

class EndToEndStartup : public EndToEnd {};

// The product is recognised by the manual that Return opens, not by reading the window. That works
// because each product expected in `shown` has "opeg" as its first category, so the opened path
// differs by product alone.
TEST_F(EndToEndStartup, TheWindowShowsTheProductThatTheStartupPicks) {
  struct Case {
    std::string_view name;
    std::vector<ProductSetup> products;
    // Empty means that no product log is written before the start. An empty logAfter likewise
    // expects none afterwards.
    std::optional<std::string> logBefore;
    Arguments arguments;
    std::string_view shown;
    std::optional<std::string> logAfter;
  };
  const ProductSetup a{"A", {"opeg", "useg"}};
  const ProductSetup b{"B", {"opeg", "netg"}};
  // In this table the log changes only when DRV names a product: with "A" logged, "/DRV B" leaves
  // "B". A logged product that can't be shown stays logged: "Z" gives way to A in the window, yet
  // the log still says "Z" afterwards.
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
      {"the product log names a product without manuals in the language",
       {a, {"B", {"opeg"}, "FR"}},
       "B",
       {},
       "A",
       "B"},
      {"DRV names the second", {a, b}, "A", {"/DRV", "B"}, "B", "B"},
      {"DRV names an unregistered product with manuals",
       {a, b, {"C", {"opeg", "useg"}, "EN", false}},
       std::nullopt,
       {"-DRV", "C"},
       "C",
       "C"},
      {"DRV names another product beside the only one",
       {a, {"C", {"opeg", "netg"}, "EN", false}},
       std::nullopt,
       {"/DRV", "C"},
       "C",
       "C"},
  };
  // A failed ASSERT leaves the whole test and skips the remaining cases, while a failed EXPECT
  // lets the table go on. Each case has an installation of its own, so no log or opened manual
  // carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    Set(launcher, c.products);
    if (c.logBefore)
      launcher.WriteProductLog(*c.logBefore);

    const auto run = launcher.Start(display(), c.arguments);
    const std::optional<WindowId> window = run->WaitForWindow();
    ASSERT_TRUE(window) << run->Log();
    // Enter opens the first category of the product shown.
    ASSERT_TRUE(display().Focus(*window));
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(launcher.Opened(0), launcher.ManualPath(c.shown, "opeg"));
    EXPECT_EQ(run->Close(*window), 0) << run->Log();
    // Looked at after Close has answered, so that a log written as late as the launcher's end
    // still counts.
    EXPECT_EQ(launcher.ProductLog(), c.logAfter);
  }
}

TEST_F(EndToEndStartup, TheOnlyProductsSoleManualOpensWithoutAWindow) {
  struct Case {
    std::string_view name;
    std::vector<ProductSetup> products;
    Arguments arguments;
    std::string_view product;
    std::string_view category;
    // Launch source first, then the category's count.
    std::vector<int> items;
  };
  // In these cases the first number is 9 with DESKTOP and 11 without; the second is 5 for "opeg",
  // 6 for "useg" and 7 for "netg". The last case shows that the rule follows the product DRV
  // names: A has two categories, but C has one, so C's manual opens directly.
  const Case cases[] = {
      {"one product with one category", {{"A", {"opeg"}}}, {}, "A", "opeg", {11, 5}},
      {"DRV names it, started from the desktop",
       {{"A", {"useg"}}},
       {"/DRV", "A", "/FR", "DESKTOP"},
       "A",
       "useg",
       {9, 6}},
      {"DRV names an unregistered product with one category",
       {{"A", {"opeg", "useg"}}, {"C", {"netg"}, "EN", false}},
       {"/DRV", "C"},
       "C",
       "netg",
       {11, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    Set(launcher, c.products);
    // Has to be in place before the start, and lives to the end of the case because its journal is
    // read last.
    const test::UsageLogInstall usage(launcher.machine());

    const auto run = launcher.Start(display(), c.arguments);
    EXPECT_TRUE(run->EndsWithoutAWindow(kTitle)) << run->Log();
    EXPECT_EQ(run->process().WaitForExit(), 0) << run->Log();
    EXPECT_EQ(launcher.Opened(0), launcher.ManualPath(c.product, c.category));
    // Opening directly leaves no product log, even when DRV named the product; the same option
    // does write one when a window is shown.
    EXPECT_EQ(launcher.ProductLog(), std::nullopt);
    // The journal is complete once the process has ended.
    EXPECT_THAT(IncrementedItems(usage.Journal()), ElementsAreArray(c.items));
  }
}

TEST_F(EndToEndStartup, StartupMessagesAreClosedWithReturnAndEndTheRun) {
  struct Case {
    std::string_view name;
    std::vector<ProductSetup> products;
    Arguments arguments;
    std::string_view lang;
    // Fixed English without a language, else text 2 of that language.
    std::string_view caption;
  };
  // "/LA FR" wins over the English locale, hence the French caption. In the last case A and B do
  // have manuals, but a product named by DRV is not replaced by another, whereas one named by the
  // product log is.
  const Case cases[] = {
      {"no language from the locale", {{"A", {"opeg", "useg"}}}, {}, "xx_YY.UTF-8", kTitle},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    Set(launcher, c.products);

    const auto run = launcher.Start(display(), c.arguments, c.lang);
    const std::optional<WindowId> box = run->WaitForWindow(c.caption);
    ASSERT_TRUE(box) << run->Log();
    // A message box, not the launcher window of the same title.
    const std::optional<WindowSize> size = display().Size(*box);
    // The size is dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(size);
    EXPECT_THAT(size->width * size->height, Lt(kWindowSize.width * kWindowSize.height));
    // Return would open a manual in the launcher window; here it closes.
    ASSERT_TRUE(display().Focus(*box));
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(run->process().WaitForExit(), 0) << run->Log();
    EXPECT_THAT(launcher.Launches(), IsEmpty());
    EXPECT_EQ(launcher.ProductLog(), std::nullopt);
    // The journal is told once why.
    const std::vector<std::string> told = DiagnosticLines(run->Log());
    // An ASSERT, since told[0] does not exist when nothing was told. A second line fails as well.
    ASSERT_EQ(told.size(), 1u) << run->Log();
    EXPECT_THAT(told[0], StartsWith("orlix-manuals: no manual available: "));
  }
}

// Tests with two or more starts of one installation: the later starts meet the first while it
// still runs.
class EndToEndSingleInstance : public EndToEndManaged {
 protected:
  void SetUp() override {
    EndToEndManaged::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to check
    // before it goes on.
    if (HasFatalFailure())
      return;
    // Two categories, because a sole manual would open directly and leave no window to minimise.
    launcher_.Product("A", {"opeg", "useg"});
  }

  // Starts the first launcher and minimises its window.
  std::optional<WindowId> StartMinimised() {
    // Kept in the fixture, so the launcher goes on running after this helper returns and the tests
    // can still close it.
    first_ = launcher_.Start(display());
    const std::optional<WindowId> window = first_->WaitForWindow();
    if (!window)
      return std::nullopt;
    EXPECT_TRUE(display().Minimise(*window));
    // The window has to be really gone before the next start; otherwise RaisedAndActive could be
    // satisfied by a window that was not hidden yet.
    EXPECT_TRUE(WaitUntil([&] { return !display().IsVisible(*window); }));
    return window;
  }

  // Whether the window is shown again and has the focus.
  bool RaisedAndActive(const WindowId& window) const {
    // Polled, because raising and focusing may take effect after the second process has ended.
    // Both must hold in the same round.
    return WaitUntil(
        [&] { return display().IsVisible(window) && display().ActiveWindow() == window; });
  }

  InstalledLauncher launcher_;
  // Declared after launcher_ and so destroyed before it: the run goes before the installation it
  // was started from.
  std::unique_ptr<LauncherRun> first_;
};

TEST_F(EndToEndSingleInstance, ASecondStartRaisesTheMinimisedWindowAndEnds) {
  const std::optional<WindowId> window = StartMinimised();
  ASSERT_TRUE(window) << first_->Log();

  const auto second = launcher_.Start(display());
  EXPECT_TRUE(second->EndsWithoutAWindow()) << second->Log();
  EXPECT_EQ(second->process().WaitForExit(), 0) << second->Log();
  EXPECT_TRUE(RaisedAndActive(*window));

  // The first one goes on as before.
  ASSERT_TRUE(display().Focus(*window));
  // Opening a manual shows that the raised window still takes input, not just that it is visible.
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_.Opened(0), launcher_.ManualPath("A", "opeg"));
  EXPECT_EQ(first_->Close(*window), 0) << first_->Log();
}

TEST_F(EndToEndSingleInstance, ASecondStartInAnotherLanguageRaisesNothingAndEnds) {
  const std::optional<WindowId> window = StartMinimised();
  ASSERT_TRUE(window) << first_->Log();

  const auto french = launcher_.Start(display(), {"/LA", "FR"});
  EXPECT_TRUE(french->EndsWithoutAWindow(kFrenchTitle)) << french->Log();
  EXPECT_EQ(french->process().WaitForExit(), 0) << french->Log();
  // Asked once, after the French start has ended, since waiting can't prove that something does
  // not happen. The English start below shows that this same window could have been raised.
  EXPECT_FALSE(display().IsVisible(*window));

  // The first still answers a start in its own language.
  const auto english = launcher_.Start(display());
  EXPECT_EQ(english->process().WaitForExit(), 0) << english->Log();
  EXPECT_TRUE(RaisedAndActive(*window));
  EXPECT_EQ(first_->Close(*window), 0) << first_->Log();
  // None of the three starts opened a manual.
  EXPECT_THAT(launcher_.Launches(), IsEmpty());
}

}  // namespace
}  // namespace orlix::e2e
