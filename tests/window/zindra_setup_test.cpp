/*
 * Checks what a CZindraDlg holds after it is set up: button rectangles, caption, menu, icon, child
 * controls, pictures and fonts. Most tests register catalogues with Offer and inspect the window
 * inside the callback they pass to Show. Tests that need their own dialog or host build one from
 * machine.services() and open it with ShowOn. The layout and product name tests open no window and
 * call the dialog's methods directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window/window_fixture.h"

namespace orlix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

using WindowSetUpTest = LauncherWindowTest;

// Offered buttons stack without gaps: each is 49 high and the next starts 60 lower. The first is
// at 125 and the tenth at 125 + 9 * 60 = 665, whatever places the categories have in the table.
TEST_F(WindowSetUpTest, ButtonsStackInTableOrderWhateverTheirPosition) {
  struct Case {
    std::vector<std::string_view> keys;
    std::vector<std::pair<std::string_view, Rect>> expected;
    // The code of the topmost offered category, or kNoCategory when nothing is offered.
    std::int32_t firstCode;
  };
  const Case cases[] = {
      {{"useg", "cp_online"},
       {{"useg", {30, 125, 356, 174}}, {"cp_online", {30, 185, 356, 234}}},
       200},
      {{"opeg", "useg", "netg", "admg", "navg", "cp_online", "cp_opeg", "cp_ginfo", "cp_useg",
        "cp_netg"},
       {{"opeg", {30, 125, 356, 174}}, {"cp_netg", {30, 665, 356, 714}}},
       100},
      {{}, {}, kNoCategory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    // A new dialog for each case, so that availability flags set for one case do not reach the
    // next.
    CZindraDlg window(machine.services(), application);
    // The flags are indexed by table position, so the order of the keys in a case has no effect on
    // the layout.
    for (std::string_view key : c.keys)
      window.catalogue.available[static_cast<std::size_t>(CategoryPosition(key))] = 1;
    window.LayoutCategoryButtons();
    for (std::size_t position = 0; position < kCategoryCount; ++position) {
      const std::string_view key = kCategories[position].key;
      // Stays the default rectangle for a category that is not offered, which is what the layout
      // must leave there.
      Rect expected{};
      bool listed = false;
      for (const auto& [expectedKey, rect] : c.expected) {
        if (expectedKey == key) {
          expected = rect;
          listed = true;
        }
      }
      const bool offered = std::find(c.keys.begin(), c.keys.end(), key) != c.keys.end();
      // A case may list just some of its offered keys: the second names the first and last of ten,
      // and the eight between them are not compared. Categories that are not offered are compared
      // too, against the empty rectangle.
      if (listed || !offered) {
        EXPECT_EQ(window.buttonRects[position], expected) << key;
      }
    }
    EXPECT_EQ(window.FirstAvailableCode(), c.firstCode);
  }
}

// A double underscore turns into a slash and a single one stays. Of three in a row the first two
// are taken, so "A___B" gives " A/_B". The leading blank is there even for an empty folder name.
TEST_F(WindowSetUpTest, ProductNameIsTheDisplayFormAfterOneBlank) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Series__X", " Series/X"}, {"A___B", " A/_B"}, {"AB__CD_E", " AB/CD_E"}, {"", " "}};
  for (const auto& [folder, shown] : cases)
    EXPECT_EQ(CZindraDlg::ProductDisplayName(folder), shown) << folder;
}

TEST_F(WindowSetUpTest, SetUpGivesCaptionMenuIconSizeAndFirstHighlight) {
  Offer({"useg", "cp_online"});
  Show([&](RecordingWindow& window) {
    EXPECT_EQ(window.Text(), "text 2");
    EXPECT_THAT(window.menu(), ElementsAre(Pair(0u, ""), Pair(16u, "&Version Information")));
    EXPECT_EQ(window.icon(), std::optional<std::uint16_t>(128));
    EXPECT_EQ(window.RectInParent(), (Rect{0, 0, 720, 530}));
    EXPECT_FALSE(window.LayoutRtl());
    // With opeg not offered, the highlight starts on useg, whose code is 200, and the same code is
    // recorded as drawn.
    EXPECT_EQ(Window().highlightedCode, 200);
    EXPECT_EQ(Window().drawnCode, 200);
    // Index 5 is the table position of cp_online, but its rectangle is the second row because useg
    // alone is offered before it.
    EXPECT_EQ(Window().buttonRects[5], (Rect{30, 185, 356, 234}));
  });
}

TEST_F(WindowSetUpTest, NoMenuItemWithoutMenuOrText) {
  Offer({"opeg"});
  // Text 101 has to go before Show, since the menu is filled while the window is set up.
  host.strings.erase(101);
  Show([&](RecordingWindow& window) { EXPECT_TRUE(window.menu().empty()); });
}

TEST_F(WindowSetUpTest, NameBoxAndProductButtonAreCreatedAsLaidOut) {
  struct Case {
    bool rightToLeft;
    bool choiceOffered;
    Rect createdAt;
    Rect buttonRect;
    bool buttonVisible;
  };
  // Created short of the edge in right-to-left mode; shown at its face's
  // size, 157 x 35, in both.
  const Case cases[] = {
      {false, true, {530, 71, 690, 107}, {530, 71, 687, 106}, true},
      {true, true, {530, 71, 686, 107}, {530, 71, 687, 106}, true},
      {false, false, {530, 70, 690, 105}, {530, 70, 690, 105}, false},
      {true, false, {530, 70, 686, 105}, {530, 70, 686, 105}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rtl " << c.rightToLeft << " offered " << c.choiceOffered);
    RecordingUiHost caseHost;
    // A copy, so that the reading direction of one case does not change the shared application
    // state.
    ApplicationState state = application;
    state.rightToLeft = c.rightToLeft;
    Offer({"opeg"}, "Series__X");
    const Services services = machine.services();
    CZindraDlg window(services, state);
    window.catalogue.productFolder = "Series__X";
    window.catalogue.languageCode = "EN";
    window.productChoiceOffered = c.choiceOffered;
    ShowOn(caseHost, window, [&](RecordingWindow& shown) {
      const RecordingControl* box = shown.Control(kNameBoxId);
      const RecordingControl* button = shown.Control(kProductButtonId);
      // The check reports a missing control and the return below it keeps the following lines from
      // using a null pointer.
      EXPECT_TRUE(box != nullptr && button != nullptr);
      if (box == nullptr || button == nullptr)
        return;
      EXPECT_EQ(box->spec().kind, ControlKind::Static);
      EXPECT_EQ(box->Text(), " Series/X");
      EXPECT_EQ(box->RectInParent(), (Rect{30, 70, 520, 107}));
      EXPECT_TRUE(box->spec().border);
      EXPECT_EQ(box->CurrentFont(), window.nameFont->font());
      EXPECT_EQ(button->spec().kind, ControlKind::Button);
      EXPECT_EQ(button->Text(), "text 4");
      // The spec keeps the rectangle given at creation, while RectInParent below gives the one in
      // force once set-up is over. With a choice offered, left to right, the width goes from 160
      // to 157. Without one the two are equal and the button stays hidden.
      EXPECT_EQ(button->spec().rect, c.createdAt);
      EXPECT_EQ(button->RectInParent(), c.buttonRect);
      EXPECT_EQ(button->IsVisible(), c.buttonVisible);
      EXPECT_EQ(button->spec().ownerDrawn, c.choiceOffered);
      EXPECT_EQ(button->spec().tabStop, c.choiceOffered);
      EXPECT_EQ(button->CurrentFont(), c.choiceOffered ? window.buttonFont->font() : nullptr);
      // The control gets its text in either case, but the object that paints the button holds a
      // caption just when a choice is offered.
      EXPECT_EQ(window.productButton->captionText(), c.choiceOffered ? "text 4" : "");
      EXPECT_EQ(shown.LayoutRtl(), c.rightToLeft);
    });
  }
}

TEST_F(WindowSetUpTest, PicturesFillTheirSlotsAtSetUp) {
  {
    RecordingUiHost caseHost;
    CZindraDlg window(machine.services(), application);
    // Nothing is decoded before the window is set up.
    EXPECT_TRUE(window.pictures[kBackgroundSlot].empty());
    ShowOn(caseHost, window, [&](RecordingWindow&) {
      EXPECT_EQ(window.pictures[kBackgroundSlot].width(), 720);
      EXPECT_EQ(window.pictures[kHeaderSlot].height(), 43);
      EXPECT_TRUE(window.pictures[kHeaderSlot].data().hasAlpha);
      // No category is offered by this test, yet the panel, highlighted and normal pictures are
      // expected for every table position.
      for (std::size_t position = 0; position < kCategoryCount; ++position) {
        EXPECT_EQ(window.pictures[PanelSlot(position)].width(), 334);
        EXPECT_EQ(window.pictures[HighlightedSlot(position)].width(), 326);
        EXPECT_EQ(window.pictures[NormalSlot(position)].height(), 49);
      }
    });
  }
}

TEST_F(WindowSetUpTest, MissingPicturesStillOpenTheWindowAtItsSize) {
  Offer({"opeg"});
  // Emptied before Show, so decoding at set-up finds no data. The size checked below therefore
  // cannot depend on the background picture.
  host.resourceBytes.clear();
  Show([&](RecordingWindow& window) {
    EXPECT_TRUE(Window().pictures[kBackgroundSlot].empty());
    EXPECT_EQ(window.RectInParent(), (Rect{0, 0, 720, 530}));
    // Nothing but texts can be drawn.
    window.calls().clear();
    // The recorded calls were cleared just before, so the checks below see this repaint alone.
    window.Erase();
    EXPECT_TRUE(Pictures(window.calls()).empty());
    EXPECT_FALSE(Texts(window.calls()).empty());
  });
}

TEST_F(WindowSetUpTest, FontsUseTheLanguageFaceAtTheirPointSizes) {
  Offer({"opeg"});
  Show([&](RecordingWindow&) {
    // Both fonts are dereferenced below, so a missing one must end the callback here.
    ASSERT_NE(Window().nameFont->font(), nullptr);
    ASSERT_NE(Window().buttonFont->font(), nullptr);
    const FontDescription& name = Window().nameFont->font()->description();
    const FontDescription& button = Window().buttonFont->font()->description();
    EXPECT_EQ(name.faceName, "DejaVu Sans");
    EXPECT_EQ(name.height, -23);
    EXPECT_EQ(name.weight, 400);
    EXPECT_EQ(name.underline, 0);
    EXPECT_EQ(button.height, -13);
  });
}

TEST_F(WindowSetUpTest, WindowWorksWithoutTheUsageLogLibrary) {
  Offer({"opeg", "useg"});
  Show([&](RecordingWindow&) {
    EXPECT_EQ(Window().usageLogLibrary, nullptr);
    // Return opens the highlighted category. At set-up that is opeg, the first one offered, so a
    // single request for its manual is expected.
    EXPECT_TRUE(Window().PreTranslateKeyDown(kKeyReturn));
    ASSERT_EQ(shell.requests().size(), 1u);
    EXPECT_THAT(shell.requests()[0].target,
                testing::EndsWith(test::JoinPath({"", "opeg", "EN", "manual.pdf"})));
  });
}

}  // namespace
}  // namespace orlix::test
