// What assistive technologies see of the launcher window: its title, and
// its category buttons in table order with the texts painted for them, the
// highlight as their focus, and a press doing what a click does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window/window_fixture.h"

namespace orlix::test {
namespace {

using ::testing::EndsWith;
using ::testing::SizeIs;

using WindowAccessTest = LauncherWindowTest;

// The launcher opens on three catalogues added in the order "cp_online", "netg", "opeg", and the
// list must come out as "opeg", "netg", "cp_online". Item rectangles are those of the painted
// buttons: tops at 125, 185 and 245, a step of 60, each 49 high.
TEST_F(WindowAccessTest, PublishesAvailableCategoriesInTableOrderWithTheirPaintedTexts) {
  machine.RegisterProduct(kProduct);
  // Registered out of table order: the list follows the table.
  CatalogueFields online;
  // An HTML name rules out the PDF note, so the "text 23" expected for this category must come
  // from its being the online one.
  online.fileName = "manual.html";
  machine.AddCatalogue(kProduct, "cp_online", "EN", online);
  CatalogueFields html;
  // The same HTML name leaves this category without a note, so its description is "text 11" alone,
  // with no blank line after it.
  html.fileName = "manual.html";
  machine.AddCatalogue(kProduct, "netg", "EN", html);
  CatalogueFields described;
  // The catalogue's own description replaces the standard text, "text 9" for this category. The
  // file name keeps its default, and the expected "text 13" shows that it counts as a PDF.
  described.manualExp = "How to operate it";
  machine.AddCatalogue(kProduct, "opeg", "EN", described);
  Show([&](RecordingWindow& window) {
    struct Expected {
      std::string name;
      std::string description;
      Rect rect;
    };
    // A PDF manual and the online one carry the panel's note.
    const Expected expected[] = {
        {"text 5", "How to operate it\n\ntext 13", Rect{30, 125, 356, 174}},
        {"text 7", "text 11", Rect{30, 185, 356, 234}},
        {"text 17", "text 20\n\ntext 23", Rect{30, 245, 356, 294}},
    };
    // Must stop the test on a wrong size, since the loop below indexes the published items by the
    // expected count.
    ASSERT_THAT(window.accessibleItems, SizeIs(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(window.accessibleItems[i].name, expected[i].name);
      EXPECT_EQ(window.accessibleItems[i].description, expected[i].description);
      EXPECT_EQ(window.accessibleItems[i].rect, expected[i].rect);
    }
    EXPECT_EQ(window.accessibleFocus, 0);
    // The painted title heads them.
    EXPECT_EQ(window.accessibleHeading, "text 3");
    EXPECT_EQ(window.accessibleHeadingRect, (Rect{30, 25, 560, 60}));
  });
}

// Checks three things about descriptions: a very long one arrives uncut, blanks around it are
// dropped, and publishing it costs no extra read of the catalogue.
TEST_F(WindowAccessTest, DescriptionsAreWholeAndTakenFromTheReadingOfTheCatalogue) {
  machine.RegisterProduct(kProduct);
  // Far longer than the panel shows.
  std::string longText;
  // The sentence with its blank is 44 characters long, so the loop ends after 6819 rounds with
  // 300036 characters.
  while (longText.size() < 300'000)
    longText += "The operating instructions of this printer. ";
  // Drops the last blank, so that the text ends in its full stop and can be compared with the
  // trimmed description.
  longText.pop_back();
  machine.AddCatalogue(kProduct, "opeg", "EN", CatalogueFields{.manualExp = "  " + longText + " "});
  // The two categories of text 10 both describe themselves by "useg"'s
  // catalogue once its folder exists.
  machine.AddCatalogue(kProduct, "useg", "EN", CatalogueFields{.manualExp = "local guide"});
  // "online guide" is expected nowhere below: this category must publish "local guide" instead.
  machine.AddCatalogue(kProduct, "cp_useg", "EN", CatalogueFields{.manualExp = "online guide"});
  machine.AddCatalogue(kProduct, "netg", "EN", CatalogueFields{.manualExp = "network"});
  // The parser counts loads by the exact path string, so this has to build the path as the window
  // does. A path spelled differently would count as 0 loads.
  const auto cataloguePath = [&](std::string_view key) {
    return JoinPath({machine.CategoryFolder(kProduct, key, "EN"), "MANUINFO.XML"});
  };
  // This call also makes the window, so the counter is in place before Show opens it and sees the
  // reads of the opening.
  CountingXmlParser& loads = XmlLoads();
  Show([&](RecordingWindow& window) {
    ASSERT_THAT(window.accessibleItems, SizeIs(4));
    EXPECT_EQ(window.accessibleItems[0].description, longText + "\n\ntext 13");
    EXPECT_EQ(window.accessibleItems[1].description, "local guide\n\ntext 13");
    EXPECT_EQ(window.accessibleItems[2].description, "network\n\ntext 13");
    EXPECT_EQ(window.accessibleItems[3].description, "local guide\n\ntext 13");
    // A catalogue that is neither highlighted nor shared is read once, for
    // its flags and its description alike.
    EXPECT_EQ(loads.LoadsOf(cataloguePath("netg")), 1);
  });
}

TEST_F(WindowAccessTest, NoCategoryPublishesAnEmptyListWithoutFocus) {
  machine.RegisterProduct(kProduct);
  Show([&](RecordingWindow& window) {
    EXPECT_EQ(window.accessibleHeading, "text 3");
    // An empty list alone could also mean that nothing was ever published; the count shows that
    // the empty list was.
    EXPECT_GE(window.accessiblePublications, 1);
    EXPECT_TRUE(window.accessibleItems.empty());
    EXPECT_EQ(window.accessibleFocus, -1);
    // With nothing to highlight or open, an arrow key and a press on item 0 must both pass without
    // a request to the shell.
    Window().PreTranslateKeyDown(kKeyDown);
    Window().OnAccessiblePress(0);
    EXPECT_TRUE(shell.requests().empty());
  });
}

TEST_F(WindowAccessTest, FocusFollowsTheArrowsAndThePointer) {
  Offer({"opeg", "netg", "navg"});
  Show([&](RecordingWindow& window) {
    CZindraDlg& launcher = Window();
    struct Step {
      const char* what;
      std::function<void()> act;
      std::int32_t focus;
    };
    // The steps run in order on one window, so each expected focus builds on the step before. The
    // first "down" starts from item 0, which is highlighted at opening.
    const Step steps[] = {
        {"down", [&] { launcher.PreTranslateKeyDown(kKeyDown); }, 1},
        {"down", [&] { launcher.PreTranslateKeyDown(kKeyDown); }, 2},
        {"down at the last", [&] { launcher.PreTranslateKeyDown(kKeyDown); }, 2},
        {"up", [&] { launcher.PreTranslateKeyDown(kKeyUp); }, 1},
        {"pointer on the first",
         [&] {
           // y 150 lies in the first button, which spans 125 to 174.
           launcher.OnMouseMove({100, 150});
         },
         0},
        {"pointer into the gap",
         [&] {
           // y 180 falls between the first button's end at 174 and the second's start at 185, and
           // the highlight stays where it was.
           launcher.OnMouseMove({100, 180});
         },
         0},
        {"pointer on the third",
         [&] {
           // y 270 lies in the third button, 245 to 294, so the highlight skips the second.
           launcher.OnMouseMove({100, 270});
         },
         2},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.act();
      EXPECT_EQ(window.accessibleFocus, step.focus);
      // Moving the focus must leave the list itself complete.
      EXPECT_THAT(window.accessibleItems, SizeIs(3));
    }
  });
}

TEST_F(WindowAccessTest, ProductChangePublishesTheNewProductsCategories) {
  Offer({"opeg", "useg", "netg"});
  Offer({"admg"}, "XP-200");
  // Window() has already wired the real dialogs, so this replaces the selection dialog with one
  // that answers "XP-200" at once.
  Window().runProductSelection = [](const std::string&, const std::string&) {
    return std::optional<std::string>("XP-200");
  };
  Show([&](RecordingWindow& window) {
    Window().PreTranslateKeyDown(kKeyDown);
    // The highlight is moved off the first item beforehand; otherwise the focus of 0 expected
    // after the change would not prove a reset. Index 1 would not exist in the new list of one.
    ASSERT_EQ(window.accessibleFocus, 1);
    Window().OnCommand(kProductButtonId);
    ASSERT_THAT(window.accessibleItems, SizeIs(1));
    EXPECT_EQ(window.accessibleItems[0].name, "text 8");
    EXPECT_EQ(window.accessibleItems[0].rect, (Rect{30, 125, 356, 174}));
    EXPECT_EQ(window.accessibleFocus, 0);
  });
}

TEST_F(WindowAccessTest, TheListIsNamedAfterTheProductShownAndRenamedBeforeItsNewItems) {
  Offer({"opeg"}, "XP-100__200 Series");
  Offer({"admg"}, "XP-200");
  Window().runProductSelection = [](const std::string&, const std::string&) {
    return std::optional<std::string>("XP-200");
  };
  // Window() starts on the fixture's standard product, so the folder is set here, before the
  // window opens. Its double underscore is shown as a slash.
  Window().catalogue.productFolder = "XP-100__200 Series";
  Show([&](RecordingWindow& window) {
    // As the name box shows it, without its blank.
    EXPECT_EQ(window.accessibleListName, "XP-100/200 Series");
    // Taken after the opening has published its items, so that what follows can be put down to the
    // product change.
    const int before = window.accessiblePublications;
    Window().OnCommand(kProductButtonId);
    EXPECT_EQ(window.accessibleListName, "XP-200");
    // The publication count noted at the renaming still equals the one from before the change, so
    // the new name was set before any new items went out.
    EXPECT_EQ(window.listNamedAfterPublications, before);
    EXPECT_GT(window.accessiblePublications, before);
  });
}

TEST_F(WindowAccessTest, PressOpensThatItemsCategoryNotTheHighlightedOne) {
  Offer({"opeg", "useg", "admg"});
  Show([&](RecordingWindow&) {
    Window().OnAccessiblePress(2);
    Window().OnAccessiblePress(3);   // past the end
    Window().OnAccessiblePress(-1);  // none
    // Only the press on item 2 may reach the shell. Indices 3 and -1 lie outside the list of three
    // and must be ignored, not clamped to a neighbour.
    ASSERT_THAT(shell.requests(), SizeIs(1));
    EXPECT_THAT(shell.requests()[0].target,
                EndsWith(test::JoinPath({"", "admg", "EN", "manual.pdf"})));
    // A press opens its category without moving the highlight there.
    EXPECT_EQ(Window().highlightedCode, 100);
  });
}

}  // namespace
}  // namespace orlix::test
