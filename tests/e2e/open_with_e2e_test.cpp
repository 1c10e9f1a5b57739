// The installed launcher on a desktop where no application is associated
// with PDF files and no portal runs: the Open With dialog, what choosing and
// cancelling open, and the one line standard error gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kChooserTitle = "Open With";

class EndToEndOpenWith : public EndToEnd {};

TEST_F(EndToEndOpenWith, TheChosenApplicationOpensTheManualAndCancelOpensNothing) {
  struct Case {
    const char* name;
    Arguments arguments;
    std::vector<std::string> keys;
    bool opened;
  };
  const Case cases[] = {
      {"chosen from the window", {}, {"Return"}, true},
      {"cancelled in the window", {}, {"Escape"}, false},
      // The sole manual opens without a window; the dialog stands alone.
      {"chosen without a window", {"/DRV", "B"}, {"Return"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg"});
    launcher.Manuals("B", {"useg"});
    launcher.WithoutPdfApplication();
    const bool direct = !c.arguments.empty();
    const std::string manual =
        direct ? launcher.ManualPath("B", "useg") : launcher.ManualPath("A", "opeg");

    const auto run = launcher.Start(display(), c.arguments);
    std::optional<WindowId> window;
    if (!direct) {
      window = run->WaitForWindow();
      ASSERT_TRUE(window) << run->Log();
      ASSERT_TRUE(display().Focus(*window));
      ASSERT_TRUE(display().Keys({"Return"}));
    }
    const std::optional<WindowId> chooser = run->WaitForWindow(kChooserTitle);
    ASSERT_TRUE(chooser) << run->Log();
    ASSERT_TRUE(display().Focus(*chooser));
    ASSERT_TRUE(display().Keys(c.keys));
    ASSERT_TRUE(display().WaitUntilNoWindow(kChooserTitle));

    if (c.opened) {
      ASSERT_TRUE(launcher.WaitForLaunches(1)) << run->Log();
      EXPECT_THAT(launcher.Launches(), ElementsAre(Arguments{"chosen", manual}));
    }
    if (window) {
      EXPECT_EQ(run->Close(*window), 0) << run->Log();
    } else {
      EXPECT_EQ(run->process().WaitForExit(), 0) << run->Log();
    }
    if (!c.opened) {
      // Nor the online address: the file is there.
      EXPECT_THAT(launcher.Launches(), IsEmpty());
      EXPECT_THAT(DiagnosticLines(run->Log()),
                  ElementsAre("orlix-manuals: no application opens the manual " +
                              QuotedForDiagnostics(manual)));
    } else {
      EXPECT_THAT(DiagnosticLines(run->Log()), IsEmpty());
    }
  }
}

TEST_F(EndToEndOpenWith, TheDefaultApplicationOpensWithoutADialogOrALine) {
  InstalledLauncher launcher;
  launcher.Product("A", {"opeg", "useg"});
  const auto run = launcher.Start(display());
  EXPECT_EQ(OpenFirst(launcher, *run), launcher.ManualPath("A", "opeg"));
  EXPECT_TRUE(display().VisibleWindows(kChooserTitle).empty());
  EXPECT_THAT(DiagnosticLines(run->Log()), IsEmpty());
}

}  // namespace
}  // namespace orlix::e2e
