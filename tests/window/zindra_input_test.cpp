/*
 * Drives the launcher window's handlers directly and checks what pointer, keys, commands and
 * control colouring lead to. Most tests open the window on the recording host, act inside the
 * callback while it is open, and then read the highlight, the paint count or the shell's requests.
 * Highlighting and opening are kept apart: moves and arrows change the highlight, while a click
 * opens the button under it without moving the highlight. Dialogs are replaced by small functions
 * before the window is shown, so a product change needs no user.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window/window_fixture.h"

namespace orlix::test {
namespace {

using ::testing::EndsWith;
using ::testing::SizeIs;

using WindowInputTest = LauncherWindowTest;

TEST_F(WindowInputTest, HitTestIgnoresTheButtonsEdgePixels) {
  Offer({"opeg", "netg"});
  CZindraDlg& window = Window();
  // The window is not shown here, so the steps of opening it are done by hand. The catalogue comes
  // first, because the layout places the categories found in it.
  ReadCatalogue(machine.services(), window.catalogue);
  window.LayoutCategoryButtons();
  struct Case {
    Point at;
    std::int32_t code;
  };
  // A hit lies strictly inside the rectangle. For "opeg", 30 to 356 by 125 to 174, x runs from 31
  // to 355 and y from 126 to 173. A code of 0 means no button.
  const Case cases[] = {
      {{31, 126}, 100}, {{30, 126}, 0},  {{31, 125}, 0},  {{355, 173}, 100},
      {{356, 150}, 0},  {{100, 174}, 0}, {{100, 180}, 0}, {{100, 186}, 300},
      {{100, 185}, 0},  {{500, 150}, 0}, {{-5, -5}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(window.HitTestCategory(c.at.x, c.at.y), c.code) << c.at.x << "," << c.at.y;
}

TEST_F(WindowInputTest, PointerMovesHighlightAndRepaintsOnlyOnChange) {
  Offer({"opeg", "useg"});
  Show([&](RecordingWindow& window) {
    CZindraDlg& launcher = Window();
    // Opening the window has painted already, so the counts below are relative to this one.
    const int cycles = window.paintCycles();
    launcher.OnMouseMove({100, 150});  // already the drawn highlight
    EXPECT_EQ(window.paintCycles(), cycles);
    // Height 200 is in the second button, 185 to 234. The highlight changes from 100 to 200, and a
    // single paint brings drawnCode level with it.
    launcher.OnMouseMove({100, 200});
    EXPECT_EQ(launcher.highlightedCode, 200);
    EXPECT_EQ(launcher.drawnCode, 200);
    EXPECT_EQ(window.paintCycles(), cycles + 1);
    // Six moves from 190 to 225, all within the same button, which must not cost a paint each.
    for (int y = 190; y < 230; y += 7)
      launcher.OnMouseMove({120, y});
    // Into the gap below: the highlight stays.
    launcher.OnMouseMove({120, 240});
    EXPECT_EQ(launcher.highlightedCode, 200);
    EXPECT_EQ(window.paintCycles(), cycles + 1);
    launcher.OnMouseMove({120, 150});
    EXPECT_EQ(launcher.highlightedCode, 100);
    EXPECT_EQ(window.paintCycles(), cycles + 2);
  });
}

TEST_F(WindowInputTest, ClickOpensTheButtonUnderThePointerNotTheHighlight) {
  Offer({"opeg", "useg"});
  Show([&](RecordingWindow&) {
    // No pointer move comes first, so the highlight is still on "opeg" when "useg" is clicked, and
    // it stays there.
    Window().OnLButtonDown({100, 200});
    Window().OnLButtonDown({100, 180});  // the gap opens nothing
    ASSERT_THAT(shell.requests(), SizeIs(1));
    EXPECT_THAT(shell.requests()[0].target,
                EndsWith(test::JoinPath({"", "useg", "EN", "manual.pdf"})));
    EXPECT_EQ(Window().highlightedCode, 100);
  });
}

TEST_F(WindowInputTest, ArrowsWalkTheAvailableCategoriesWithoutWrapping) {
  struct Case {
    std::int32_t start;
    std::int32_t key;
    bool moved;
    std::int32_t end;
  };
  // The offered codes are 100, 300 and 500. Down from 100 goes straight to 300, because 200 is not
  // offered; at either end the key changes nothing and repaints nothing.
  const Case cases[] = {
      {300, kKeyDown, true, 500}, {500, kKeyDown, false, 500}, {300, kKeyUp, true, 100},
      {100, kKeyUp, false, 100},  {100, kKeyDown, true, 300},
  };
  Offer({"opeg", "netg", "navg"});
  Show([&](RecordingWindow& window) {
    CZindraDlg& launcher = Window();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
      // Both codes are set so that the start counts as already drawn; a repaint can then come only
      // from the key.
      launcher.highlightedCode = c.start;
      launcher.drawnCode = c.start;
      const int cycles = window.paintCycles();
      EXPECT_TRUE(launcher.PreTranslateKeyDown(c.key));
      EXPECT_EQ(launcher.highlightedCode, c.end);
      EXPECT_EQ(window.paintCycles(), cycles + (c.moved ? 1 : 0));
    }
  });
}

TEST_F(WindowInputTest, EnterOpensTheHighlightedCategory) {
  Offer({"opeg", "admg"});
  Show([&](RecordingWindow&) {
    // One step leads from "opeg" to "admg", since the categories between them are not offered.
    Window().PreTranslateKeyDown(kKeyDown);
    EXPECT_TRUE(Window().PreTranslateKeyDown(kKeyReturn));
    ASSERT_THAT(shell.requests(), SizeIs(1));
    EXPECT_THAT(shell.requests()[0].target,
                EndsWith(test::JoinPath({"", "admg", "EN", "manual.pdf"})));
  });
}

TEST_F(WindowInputTest, KeysWithNothingToDoAreStillConsumed) {
  machine.RegisterProduct(kProduct);
  // Space would otherwise run the product selection, so this is what must keep the counter below
  // at 0.
  Window().productChoiceOffered = false;
  int selections = 0;
  Window().runProductSelection = [&](const std::string&, const std::string&) {
    ++selections;
    return std::optional<std::string>();
  };
  Show([&](RecordingWindow&) {
    for (const std::int32_t key : {kKeyReturn, kKeySpace, kKeyUp, kKeyDown})
      EXPECT_TRUE(Window().PreTranslateKeyDown(key)) << key;
    // False leaves the key to the platform, unlike the four keys above, which are consumed even
    // without effect.
    EXPECT_FALSE(Window().PreTranslateKeyDown(9));   // Tab
    EXPECT_FALSE(Window().PreTranslateKeyDown(27));  // Escape
    EXPECT_TRUE(shell.requests().empty());
    EXPECT_EQ(selections, 0);
  });
}

TEST_F(WindowInputTest, ProductChangeShowsTheNewProductAndCoversVanishedButtons) {
  Offer({"opeg", "useg", "netg"}, "XP-100");
  Offer({"netg"}, "Series__Y");
  std::vector<std::string> asked;
  // Records the folder and language handed over, to show that the selection is told the product
  // still in use.
  Window().runProductSelection = [&](const std::string& folder, const std::string& language) {
    asked.push_back(folder + "|" + language);
    return std::optional<std::string>("Series__Y");
  };
  Show([&](RecordingWindow& window) {
    CZindraDlg& launcher = Window();
    // Highlights "useg", which the new product lacks, so the highlight has to move to code 300.
    launcher.OnMouseMove({100, 200});
    window.calls().clear();
    launcher.OnCommand(kProductButtonId);
    EXPECT_EQ(asked, std::vector<std::string>{"XP-100|EN"});
    EXPECT_EQ(launcher.catalogue.productFolder, "Series__Y");
    // The box shows a blank before the name, and the folder's double underscore appears as a
    // slash.
    EXPECT_EQ(window.Control(kNameBoxId)->Text(), " Series/Y");
    EXPECT_EQ(launcher.highlightedCode, 300);
    EXPECT_EQ(launcher.drawnCode, 300);
    // The rectangles are indexed by table position, not by place on screen. "netg" at 2 takes the
    // top place, and the vanished "opeg" at 0 is left with an empty rectangle.
    EXPECT_EQ(launcher.buttonRects[2], (Rect{30, 125, 356, 174}));
    EXPECT_EQ(launcher.buttonRects[0], Rect{});
    // The whole background comes first, over the old column.
    const std::vector<DrawCall> pictures = Pictures(window.calls());
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures[0].picture, Slot(kBackgroundSlot));
    // Background and panel start above 175, and so does the first button at 125. A leftover second
    // or third button would start at 185 or 245.
    for (const DrawCall& picture : pictures)
      EXPECT_LT(picture.rect.top, 175) << "a button below the only one";
  });
}

TEST_F(WindowInputTest, CancelledProductChangeKeepsEverything) {
  Offer({"opeg", "useg"});
  Window().runProductSelection = [](const std::string&, const std::string&) {
    return std::optional<std::string>();
  };
  Show([&](RecordingWindow& window) {
    CZindraDlg& launcher = Window();
    launcher.OnMouseMove({100, 200});
    window.calls().clear();
    // Space asks for the same selection as the product button; an empty answer must change and
    // draw nothing.
    EXPECT_TRUE(launcher.PreTranslateKeyDown(kKeySpace));
    EXPECT_EQ(launcher.catalogue.productFolder, "XP-100");
    EXPECT_EQ(launcher.highlightedCode, 200);
    EXPECT_TRUE(window.calls().empty());
  });
}

TEST_F(WindowInputTest, NameBoxKeepsItsFittedFontAfterAProductChange) {
  Offer({"opeg"}, "XP-100");
  const std::string longName(60, 'L');
  Offer({"opeg"}, longName);
  Window().runProductSelection = [&](const std::string&, const std::string&) {
    return std::optional<std::string>(longName);
  };
  Show([&](RecordingWindow& window) {
    const RecordingControl* box = window.Control(kNameBoxId);
    // The pointer alone could match if a new font reused the old address, so the number of changes
    // is compared too.
    const Font* before = box->CurrentFont();
    const int changes = box->fontChanges();
    Window().ChangeProduct();
    EXPECT_EQ(box->Text(), " " + longName);
    EXPECT_EQ(box->CurrentFont(), before);
    EXPECT_EQ(box->fontChanges(), changes);
  });
}

TEST_F(WindowInputTest, WindowMenuItemRunsTheVersionDialogOnly) {
  Offer({"opeg"});
  int shown = 0;
  Window().runVersionInformation = [&] { ++shown; };
  Show([&](RecordingWindow&) {
    EXPECT_TRUE(Window().OnSysCommand(16));
    // Clearing the low four bits of 0x1B gives 0x10, which is 16, so this is the same menu item as
    // above.
    EXPECT_TRUE(Window().OnSysCommand(0x1B));     // low bits are the platform's
    EXPECT_FALSE(Window().OnSysCommand(0xF060));  // close
    EXPECT_FALSE(Window().OnSysCommand(0xF020));  // minimise
    EXPECT_EQ(shown, 2);
  });
}

TEST_F(WindowInputTest, StaticControlsGetAWhiteBrushOthersTheDefault) {
  Offer({"opeg"});
  Show([&](RecordingWindow&) {
    // A value overrides the colours of the control; no value, as for the button, leaves them to
    // the platform.
    const std::optional<ControlColours> forStatic = Window().OnCtlColor(ControlKind::Static);
    ASSERT_TRUE(forStatic.has_value());
    EXPECT_TRUE(forStatic->transparentText);
    EXPECT_EQ(forStatic->background, (Rgb{255, 255, 255}));
    EXPECT_FALSE(Window().OnCtlColor(ControlKind::Button).has_value());
  });
}

}  // namespace
}  // namespace orlix::test
