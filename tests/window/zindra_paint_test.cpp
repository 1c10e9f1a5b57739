/*
 * Drives the launcher window's paint and erase handlers on a recording host and checks the draw
 * calls they leave behind. The window tests put catalogues on a fake machine, open the window and
 * act on it inside the callback, while it is open. Opening draws too, so the recorded calls are
 * cleared before the paint under test wherever calls are compared. Pictures are recognised by the
 * address of the window's own picture data, texts by their string and rectangle. The last test
 * needs no window and tries the font fitting against a made-up text measure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window/fit_font.h"
#include "window/window_fixture.h"

namespace orlix::test {
namespace {

using WindowPaintTest = LauncherWindowTest;

// The window's title is expected in white, the category titles in black.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// Gives the first text call with both this string and this rectangle, or null. The rectangle
// matters because two buttons can share a title. The result points into `calls`, so the vector has
// to outlive its use.
const DrawCall* FindText(const std::vector<DrawCall>& calls, std::string_view text, Rect rect) {
  for (const DrawCall& call : calls) {
    if (call.kind == DrawCall::Kind::Text && call.text == text && call.rect == rect)
      return &call;
  }
  return nullptr;
}

TEST_F(WindowPaintTest, HighlightedCategoryShowsItsPanelDescriptionAndNote) {
  struct Case {
    std::string_view key;
    bool pdf;
    std::string_view title;
    std::string_view description;
    std::optional<std::string_view> note;
  };
  // "opeg" carries its note only with a PDF, while "cp_online" has "text 23" either way. "cp_netg"
  // shares its title with "netg" but has a description of its own, and keeps "text 13" even with
  // an HTML file.
  const Case cases[] = {
      {"opeg", true, "text 5", "text 9", "text 13"},
      {"opeg", false, "text 5", "text 9", std::nullopt},
      {"cp_online", false, "text 17", "text 20", "text 23"},
      {"cp_online", true, "text 17", "text 20", "text 23"},
      {"cp_netg", false, "text 7", "text 24", "text 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " pdf " << c.pdf);
    // A machine for each case keeps earlier catalogues out, so the category under test is the only
    // one and takes the first button's place at 30, 125.
    FakeMachine caseMachine;
    caseMachine.RegisterProduct(kProduct);
    CatalogueFields fields;
    fields.fileName = c.pdf ? "guide.pdf" : "guide.html";
    caseMachine.AddCatalogue(kProduct, c.key, "EN", fields);
    RecordingUiHost caseHost;
    // Made directly, because the fixture's Window() builds one window on the fixture's machine and
    // keeps it for the whole test.
    CZindraDlg window(caseMachine.services(), application);
    window.catalogue.productFolder = std::string(kProduct);
    window.catalogue.languageCode = "EN";
    ShowOn(caseHost, window, [&](RecordingWindow& shown) {
      // Picture slots go by the category's position in the table, not by its place among the
      // buttons shown.
      const std::size_t position = static_cast<std::size_t>(CategoryPosition(c.key));
      shown.calls().clear();
      window.OnPaint();
      const std::vector<DrawCall> pictures = Pictures(shown.calls());
      // Paint first, then the platform's erase; the erase repeats everything.
      ASSERT_GE(pictures.size(), 3u);
      // The normal button goes down first, then the panel, then the highlighted button on the same
      // rectangle as the normal one, which it covers. The order also matters at the panel's edge:
      // the panel starts at 355, the button ends at 356.
      EXPECT_EQ(pictures[0].picture, &window.pictures[NormalSlot(position)].data());
      EXPECT_EQ(pictures[0].rect, (Rect{30, 125, 356, 174}));
      EXPECT_EQ(pictures[1].picture, &window.pictures[PanelSlot(position)].data());
      EXPECT_EQ(pictures[1].rect, (Rect{355, 125, 689, 479}));
      EXPECT_EQ(pictures[2].picture, &window.pictures[HighlightedSlot(position)].data());
      EXPECT_EQ(pictures[2].rect, (Rect{30, 125, 356, 174}));

      const std::vector<DrawCall> texts = Texts(shown.calls());
      const DrawCall* title = FindText(texts, c.title, Rect{75, 125, 356, 174});
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->format, 0x24u);
      EXPECT_EQ(title->colour, kBlack);
      EXPECT_TRUE(title->transparent);
      // The description's rectangle is the panel's, drawn in by 10 on each side: 355 to 365, 125
      // to 135, 689 to 679 and 479 to 469.
      const DrawCall* description = FindText(texts, c.description, Rect{365, 135, 679, 469});
      ASSERT_NE(description, nullptr);
      EXPECT_EQ(description->format, 0x10u);
      // Stops the test if the text was drawn without a font of its own, since the lines below read
      // through the optional.
      ASSERT_TRUE(description->font.has_value());
      EXPECT_EQ(description->font->height, 23);
      EXPECT_EQ(description->font->italic, 0);
      EXPECT_EQ(description->font->faceName, "DejaVu Sans");
      bool noteDrawn = false;
      for (const DrawCall& text : texts) {
        // The note has the description's left, right and bottom edges but starts at 300. The loop
        // looks at each text drawn there, because the erase repeats what the paint drew.
        if (text.rect != Rect{365, 300, 679, 469})
          continue;
        noteDrawn = true;
        // In a case without a note, any text in this rectangle is compared with "no note" and so
        // fails.
        EXPECT_EQ(text.text, c.note.value_or("no note"));
        EXPECT_EQ(text.format, 0x10u);
        ASSERT_TRUE(text.font.has_value());
        EXPECT_EQ(text.font->height, 16);
        EXPECT_EQ(text.font->italic, 1);
      }
      // Catches the opposite failure, a note that was expected but never drawn, for which the loop
      // checks nothing.
      EXPECT_EQ(noteDrawn, c.note.has_value());
      // Painting also records which category's panel is on screen.
      EXPECT_EQ(window.drawnCode, kCategories[position].code);
    });
  }
}

TEST_F(WindowPaintTest, EraseDrawsBackgroundTitleAndEveryButton) {
  Offer({"useg", "cp_useg"});
  Show([&](RecordingWindow& window) {
    window.calls().clear();
    window.Erase();
    const std::vector<DrawCall> pictures = Pictures(window.calls());
    ASSERT_FALSE(pictures.empty());
    // The background fills the whole 720 by 530 area, so it has to come first or it would cover
    // what was drawn before it.
    EXPECT_EQ(pictures[0].picture, Slot(kBackgroundSlot));
    EXPECT_EQ(pictures[0].rect, (Rect{0, 0, 720, 530}));
    // The header band belongs to the right-to-left layout and must not appear in this one.
    for (const DrawCall& picture : pictures)
      EXPECT_NE(picture.picture, Slot(kHeaderSlot));

    const std::vector<DrawCall> texts = Texts(window.calls());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "text 3");
    EXPECT_EQ(texts[0].rect, (Rect{30, 25, 560, 60}));
    EXPECT_EQ(texts[0].colour, kWhite);
    EXPECT_EQ(texts[0].format, 0x24u);
    // "useg" and "cp_useg" share their title.
    EXPECT_NE(FindText(texts, "text 6", Rect{75, 125, 356, 174}), nullptr);
    // The titles are the same, so only the rectangle, 60 further down, shows that the second
    // button got its own.
    EXPECT_NE(FindText(texts, "text 6", Rect{75, 185, 356, 234}), nullptr);
  });
}

TEST_F(WindowPaintTest, RightToLeftDrawsHeaderBandAndPanelAtItsOwnPlace) {
  // Set before Show makes the window, so the layout is right-to-left from the start.
  application.rightToLeft = true;
  Offer({"netg"});
  Show([&](RecordingWindow& window) {
    window.calls().clear();
    window.Erase();
    const std::vector<DrawCall> pictures = Pictures(window.calls());
    // Four pictures are needed because the panel is read at index 3, after the background, the
    // header band and one more picture.
    ASSERT_GE(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].picture, Slot(kBackgroundSlot));
    EXPECT_EQ(pictures[1].picture, Slot(kHeaderSlot));
    EXPECT_EQ(pictures[1].rect, (Rect{0, 0, 720, 43}));
    // "netg" is the only category offered, yet its panel is found under table position 2.
    EXPECT_EQ(pictures[3].picture, Slot(PanelSlot(2)));
    // Four to the left of the 355 used in the left-to-right layout.
    EXPECT_EQ(pictures[3].rect.left, 351);
    // Text rectangles keep their numbers; the host mirrors them.
    EXPECT_NE(FindText(Texts(window.calls()), "text 11", Rect{365, 135, 679, 469}), nullptr);
  });
}

TEST_F(WindowPaintTest, NoCategoryDrawsOnlyBackgroundAndTitle) {
  machine.RegisterProduct(kProduct);
  Show([&](RecordingWindow& window) {
    EXPECT_EQ(Window().highlightedCode, kNoCategory);
    window.calls().clear();
    window.Erase();
    // The single picture is the background: without a category there is neither a button nor a
    // panel to draw.
    ASSERT_EQ(Pictures(window.calls()).size(), 1u);
    const std::vector<DrawCall> texts = Texts(window.calls());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "text 3");

    // The paint handler draws nothing itself but still redraws the controls.
    window.calls().clear();
    // Opening the window may already have invalidated the controls, so the checks below compare
    // with these counts and not with zero.
    const int boxBefore = window.Control(kNameBoxId)->erasingInvalidations();
    const int buttonBefore = window.Control(kProductButtonId)->erasingInvalidations();
    Window().OnPaint();
    // With no highlighted category the handler must not fall back on some other panel or button.
    EXPECT_TRUE(window.calls().empty());
    EXPECT_EQ(window.Control(kNameBoxId)->erasingInvalidations(), boxBefore + 1);
    EXPECT_EQ(window.Control(kProductButtonId)->erasingInvalidations(), buttonBefore + 1);
  });
}

// The paint handler invalidates the product button once, with erasing, whether or not a product
// choice is offered.
TEST_F(WindowPaintTest, HiddenProductButtonIsRedrawnToo) {
  Offer({"opeg"});
  Window().productChoiceOffered = false;
  Show([&](RecordingWindow& window) {
    const int before = window.Control(kProductButtonId)->erasingInvalidations();
    Window().OnPaint();
    EXPECT_EQ(window.Control(kProductButtonId)->erasingInvalidations(), before + 1);
  });
}

TEST_F(WindowPaintTest, MinimisedWindowDrawsNothing) {
  Offer({"opeg"});
  Show([&](RecordingWindow& window) {
    // Minimised only after opening, and the calls are cleared next, so drawing done by the opening
    // does not count.
    window.minimised = true;
    window.calls().clear();
    const int cycles = window.paintCycles();
    Window().OnPaint();
    EXPECT_TRUE(window.calls().empty());
    // An unchanged cycle count shows that the handler left before starting a paint, which the
    // empty call list alone would not.
    EXPECT_EQ(window.paintCycles(), cycles);
  });
}

TEST_F(WindowPaintTest, APaintReadsTheHighlightedCatalogueOnce) {
  Offer({"opeg", "useg"});
  Offer({"netg"}, "Series__Y");
  const auto cataloguePath = [&](std::string_view product, std::string_view key) {
    return JoinPath({machine.CategoryFolder(product, key, "EN"), "MANUINFO.XML"});
  };
  Window().runProductSelection = [](const std::string&, const std::string&) {
    return std::optional<std::string>("Series__Y");
  };
  Show([&](RecordingWindow& window) {
    CZindraDlg& launcher = Window();
    CountingXmlParser& loads = XmlLoads();
    // Counts how often a text was drawn in the panel's description rectangle; the same text
    // elsewhere is left out.
    const auto descriptionsDrawn = [&](std::string_view text) {
      int drawn = 0;
      for (const DrawCall& call : Texts(window.calls()))
        drawn += call.text == text && call.rect == Rect{365, 135, 679, 469} ? 1 : 0;
      return drawn;
    };
    struct Case {
      const char* name;
      std::function<void()> paint;
      std::string catalogue, description;
      int drawn;
    };
    // The cases share one window and run in order: the move puts the highlight on "useg", and the
    // last case relies on it still being there.
    const Case cases[] = {
        // Its paint cycle runs the erase handler, which draws the panel again.
        {"the paint handler after an erasing invalidation",
         [&] {
           window.Invalidate(Erase::Yes);
           launcher.OnPaint();
         },
         cataloguePath(kProduct, "opeg"), "text 9", 2},
        {"the paint handler", [&] { launcher.OnPaint(); }, cataloguePath(kProduct, "opeg"),
         "text 9", 1},
        {"the erase handler of the platform", [&] { window.Erase(); },
         cataloguePath(kProduct, "opeg"), "text 9", 1},
        {"a move of the highlight",
         [&] {
           // y 200 lies in the second button, 185 to 234. The move paints the new panel by itself,
           // with no call of the paint handler.
           launcher.OnMouseMove({100, 200});
         },
         cataloguePath(kProduct, "useg"), "text 10", 1},
        {"the same paint again", [&] { launcher.OnPaint(); }, cataloguePath(kProduct, "useg"),
         "text 10", 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Clears the counts of the opening and of the case before, so that the exact numbers below
      // belong to this paint.
      loads.Forget();
      window.calls().clear();
      c.paint();
      EXPECT_EQ(loads.LoadsOf(c.catalogue), 1);
      // Together with the line above, this rules out a read of any other file, such as the
      // catalogue of a category that is not highlighted. In the first case the description is
      // drawn twice and still comes from one read.
      EXPECT_EQ(loads.AllLoads(), 1);
      EXPECT_EQ(descriptionsDrawn(c.description), c.drawn);
    }
    // Nothing is kept from one paint to the next.
    machine.AddCatalogue(kProduct, "useg", "EN", CatalogueFields{.manualExp = "changed"});
    window.calls().clear();
    launcher.OnPaint();
    // "useg" is still highlighted, so the changed description must show at the very next paint.
    // Text kept from an earlier paint would fail here.
    EXPECT_EQ(descriptionsDrawn("changed"), 1);

    // After a product change: the reading of the catalogue, which gives the
    // accessible description too, and one read for the erase and the paint
    // that follow.
    loads.Forget();
    window.calls().clear();
    launcher.OnCommand(kProductButtonId);
    EXPECT_EQ(loads.LoadsOf(cataloguePath("Series__Y", "netg")), 2);
    // Two draws against two loads, one of which was the reading of the catalogue, so the erase and
    // the paint share the other.
    EXPECT_EQ(descriptionsDrawn("text 11"), 2);
  });
}

TEST_F(WindowPaintTest, EveryFontMadeForAPaintIsReleased) {
  Offer({"opeg", "useg", "cp_online"});
  Show([&](RecordingWindow& window) {
    // Fonts may be alive already once the window is open, so the test compares with this count and
    // does not expect zero.
    const int live = host.liveFonts();
    const int made = host.fontsMade();
    Window().OnPaint();
    window.Erase();
    EXPECT_EQ(host.liveFonts(), live);
    // Without this, a paint that made no fonts at all would pass the check above.
    EXPECT_GT(host.fontsMade(), made);
  });
}

// The fitted font's height for a text whose width at height 26 is `width26`,
// shrinking in proportion to the height.
TEST(FitFontToWidthTest, TextMustEndStrictlyLeftOfTheRectanglesEdge) {
  struct Case {
    std::int32_t width26;
    std::int32_t rectWidth;
    std::int32_t expectedHeight;
  };
  // Worked through with whole-number division: 281 at height 25 gives 281 * 25 / 26 = 270, below
  // 281. For 600, height 13 gives 300, too wide, and height 12 gives 276. For 100000 even height 1
  // gives 3846, so no height fits.
  const Case cases[] = {
      {280, 281, 26},  // fits with a pixel to spare
      {281, 281, 25},  // exactly the width does not fit
      {600, 281, 12},
      {100000, 281, 0},  // nothing fits: the default height, unmeasured
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width26);
    // A new host for each case starts with no live fonts, which makes the count at the end exact.
    RecordingUiHost host;
    // Stands in for real text measuring: the width shrinks in step with the height, rounded down.
    // Without a font it measures as if the height were 16.
    host.measure = [&](std::string_view, const FontDescription* font) {
      const std::int32_t height = font != nullptr ? font->height : 16;
      return Size{c.width26 * height / 26, height};
    };
    std::vector<DrawCall> calls;
    RecordingSurface surface(host, calls);
    const std::unique_ptr<Font> font =
        FitFontToWidth(surface, "DejaVu Sans", "title", Rect{75, 125, 75 + c.rectWidth, 174});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->description().height, c.expectedHeight);
    EXPECT_EQ(font->description().charSet, kDefaultCharSet);
    // Only the returned font may still be alive; fonts tried at heights that did not fit must be
    // gone by now.
    EXPECT_EQ(host.liveFonts(), 1);
  }
}

}  // namespace
}  // namespace orlix::test
