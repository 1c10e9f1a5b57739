/*
 * Checks how fonts are sized and how static texts and buttons shrink their captions, without a
 * real screen. A recording host stands in for the system: each test sets its measure function to
 * decide how large a text appears, then creates a control, lets it fit or draw, and reads back the
 * font it holds and the drawing calls it made. Font counts on the host show whether rejected
 * candidates were released. The last test covers the mirroring of child windows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/recording_ui.h"
#include "window/controls.h"

namespace orlix::test {
namespace {

// The height is tenths x dpi / 720, rounded to the nearest pixel and negated; a negative height
// asks Windows for a character height, not a cell height. For 17 points at 96 dpi, 170 x 96 / 720
// = 22.67 gives -23, while 10 points give 13.33 and so -13.
TEST(PointsToPixelHeightTest, TenthsOfAPointBecomeNearestPixels) {
  struct Case {
    std::int32_t tenths;
    std::int32_t dpi;
    std::int32_t pixels;
  };
  const Case cases[] = {{170, 96, -23}, {100, 96, -13},  {200, 96, -27},
                        {10, 96, -1},   {170, 120, -28}, {75, 96, -10}};
  for (const Case& c : cases)
    EXPECT_EQ(PointsToPixelHeight(c.tenths, c.dpi), c.pixels) << c.tenths << " at " << c.dpi;
}

// An installed face is matched without regard to case. An unknown or empty name falls back to
// "Sans Serif" with a pitch of 0, and the size and weight still follow the request.
TEST(CreateUiFontTest, FaceRulesAndFallBack) {
  struct Case {
    std::string_view face;
    std::string_view expectedFace;
    std::uint8_t expectedPitch;
  };
  const Case cases[] = {
      {"DEJAVU SANS", "DejaVu Sans", 0x22},  // takes the system's spelling
      {"Meiryo UI", "Sans Serif", 0},        // not installed
      {"", "Sans Serif", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    RecordingUiHost host;
    CMyFont font;
    // The result is the address of the font passed in, so callers can test it for null and go on
    // using their own object.
    EXPECT_EQ(CreateUiFont(font, host, c.face, FontWeight::Normal, 17, Underline::No), &font);
    ASSERT_NE(font.font(), nullptr);
    const FontDescription& made = font.font()->description();
    EXPECT_EQ(made.faceName, c.expectedFace);
    EXPECT_EQ(made.pitchAndFamily, c.expectedPitch);
    EXPECT_EQ(made.height, -23);
    EXPECT_EQ(made.weight, 400);
    EXPECT_EQ(made.underline, 0);
  }
}

TEST(CreateUiFontTest, WeightAndUnderlineFollowTheRequest) {
  RecordingUiHost host;
  CMyFont font;
  ASSERT_NE(CreateUiFont(font, host, "dejavu sans", FontWeight::Bold, 10, Underline::Yes), nullptr);
  EXPECT_EQ(font.font()->description().weight, 700);
  EXPECT_EQ(font.font()->description().underline, 1);
  EXPECT_EQ(font.font()->description().height, -13);
}

// A parent window with one control, on the recording host.
class ControlTest : public ::testing::Test {
 protected:
  // The host is declared before the client and the window, so the window, which was given both, is
  // destroyed first.
  ControlTest() { window_ = std::make_unique<RecordingWindow>(host, client_, DialogSpec{}); }

  // Widths grow by one pixel per character at every height up to the
  // test's number, so fitting can be driven to the pixel.
  void MeasureAs(std::int32_t widthAt13, std::int32_t height = 13) {
    // The text itself is ignored; the size scales with the font's pixel height and is cut to whole
    // pixels. A width of 158 at 13 pixels becomes 158 x 12 / 13 = 145 at 12. No font, or a height
    // of 0, counts as 13.
    host.measure = [widthAt13, height](std::string_view, const FontDescription* font) {
      const std::int32_t pixels = font != nullptr && font->height != 0 ? -font->height : 13;
      return Size{widthAt13 * pixels / 13, height * pixels / 13};
    };
  }

  RecordingWindow& window() { return *window_; }
  RecordingUiHost host;

 private:
  // Answers every callback with the least it can, so what the tests see comes from the controls
  // and not from the client.
  class IdleClient final : public WindowClient {
   public:
    bool OnInitDialog(DialogWindow&) override { return true; }
    bool OnEraseBackground(Surface&) override { return true; }
    void OnPaint() override {}
    void OnMouseMove(Point) override {}
    void OnLButtonDown(Point) override {}
    bool PreTranslateKeyDown(std::int32_t) override { return false; }
    void OnCommand(std::int32_t) override {}
    bool OnSysCommand(std::uint32_t) override { return false; }
    std::optional<ControlColours> OnCtlColor(ControlKind) override { return std::nullopt; }
  };
  IdleClient client_;
  std::unique_ptr<RecordingWindow> window_;
};

using CMyStaticTest = ControlTest;

// A text exactly as wide as the box counts as fitting. For 2000, 5 points (7 pixels) still measure
// 608, and 4 points (5 pixels) measure 434, the first whole point size below 490.
TEST_F(CMyStaticTest, RefitsOnlyATextWiderThanTheBox) {
  struct Case {
    std::int32_t width;
    std::optional<std::int32_t> fittedHeight;
  };
  // Widths at the 17-point font of the box, which is 490 pixels wide.
  const Case cases[] = {
      {489, std::nullopt},
      {490, std::nullopt},
      {491, -21},  // 17 points still measures 491; 16 points is 21 pixels
      {2000, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Scales from 23 pixels, the height of the 17-point font, so that the case's width is exactly
    // what the box measures first. For 491, the 21 pixels of 16 points give 448.
    host.measure = [&c](std::string_view, const FontDescription* font) {
      const std::int32_t pixels = font != nullptr ? -font->height : 23;
      return Size{c.width * pixels / 23, pixels};
    };
    CMyFont nameFont;
    ASSERT_NE(CreateUiFont(nameFont, host, "DejaVu Sans", FontWeight::Normal, 17, Underline::No),
              nullptr);
    CMyStatic box;
    ControlSpec spec;
    spec.rect = Rect{30, 70, 520, 107};
    spec.text = " name";
    box.Create(window(), spec);
    // The font has to be on the control before the fit, which starts from it and keeps its face
    // name.
    box.control()->SetFont(nameFont.font(), Redraw::Yes);
    box.FitStaticFontToWidth();
    // When the text fits, no replacement is made and the control keeps the very font object it was
    // given.
    if (!c.fittedHeight) {
      EXPECT_EQ(box.replacementFont(), nullptr);
      EXPECT_EQ(box.control()->CurrentFont(), nameFont.font());
      continue;
    }
    ASSERT_NE(box.replacementFont(), nullptr);
    EXPECT_EQ(box.control()->CurrentFont(), box.replacementFont());
    EXPECT_EQ(box.replacementFont()->description().faceName, "DejaVu Sans");
    EXPECT_EQ(box.replacementFont()->description().height, *c.fittedHeight);
  }
}

TEST_F(CMyStaticTest, KeepsItsFontWhenNothingFits) {
  // The size does not depend on the font, so no smaller one can help. The control must then be
  // left as it was, with every font made during the search released.
  host.measure = [](std::string_view, const FontDescription*) { return Size{5000, 10}; };
  CMyStatic box;
  ControlSpec spec;
  spec.rect = Rect{30, 70, 520, 107};
  box.Create(window(), spec);
  box.FitStaticFontToWidth();
  EXPECT_EQ(box.replacementFont(), nullptr);
  EXPECT_EQ(box.control()->CurrentFont(), nullptr);
  EXPECT_EQ(host.liveFonts(), 0);
}

using CMyButtonTest = ControlTest;

// The product button: 157 x 35 from its face, caption in a 10-point font.
struct ButtonUnderTest {
  CMyFont font;
  CMyButton button;
};

// Fills an object supplied by the caller because ASSERT macros need a function that returns void.
// Loading the faces comes before SizeToContent, which turns the 160 x 36 of the spec into 157 x
// 35.
void MakeButton(RecordingUiHost& host, RecordingWindow& window, ButtonUnderTest& made) {
  ASSERT_NE(CreateUiFont(made.font, host, "DejaVu Sans", FontWeight::Normal, 10, Underline::No),
            nullptr);
  ControlSpec spec;
  spec.kind = ControlKind::Button;
  spec.rect = Rect{530, 71, 690, 107};
  spec.ownerDrawn = true;
  made.button.Create(window, spec);
  made.button.LoadFaces(host, 159, 158);
  made.button.SizeToContent();
  made.button.control()->SetFont(made.font.font(), Redraw::Yes);
  made.button.SetCaptionText("caption");
}

TEST_F(CMyButtonTest, CaptionIsRefittedOnlyWhenItOverflows) {
  struct Case {
    std::int32_t widthAt13;
    std::int32_t heightAt13;
    bool refitted;
  };
  const Case cases[] = {
      {157, 13, false},  // exactly the button's width
      {158, 13, true},
      {100, 35, false},  // exactly its height
      {100, 36, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.widthAt13 << " x " << c.heightAt13);
    // The measure is in place before the button is built and drawn, as the fitting relies on it.
    MeasureAs(c.widthAt13, c.heightAt13);
    ButtonUnderTest made;
    MakeButton(host, window(), made);
    auto* control = dynamic_cast<RecordingControl*>(made.button.control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->RectInParent(), (Rect{530, 71, 687, 106}));
    // The check for overflow belongs to drawing, so a replacement font is looked for only after
    // this call.
    control->Draw();
    EXPECT_EQ(made.button.replacementFont() != nullptr, c.refitted);
    // The first font may fill the button exactly, but a replacement must stay below it even with
    // two pixels added. For the height of 36, 12 pixels give 33 + 2 = 35, which is still too much,
    // so the font has to shrink further.
    if (c.refitted) {
      EXPECT_EQ(control->CurrentFont(), made.button.replacementFont());
      const std::int32_t pixels = -made.button.replacementFont()->description().height;
      // A pixel of room on each side.
      EXPECT_LT(c.widthAt13 * pixels / 13 + 2, 157);
      EXPECT_LT(c.heightAt13 * pixels / 13 + 2, 35);
    }
    // The caption is drawn centred in the whole face.
    const DrawCall& last = control->calls().back();
    EXPECT_EQ(last.text, "caption");
    EXPECT_EQ(last.format, 0x25u);
    EXPECT_EQ(last.rect, (Rect{0, 0, 157, 35}));
  }
}

TEST_F(CMyButtonTest, FacesFollowTheItemState) {
  // The focused face is told apart by its depth.
  host.resourceBytes[{ResourceType::Bitmap, 158}] = RecordingUiHost::PlaceholderBytes(157, 35, 32);
  // The button loads its faces while it is made, so the 32-bit bitmap above has to be registered
  // first.
  ButtonUnderTest made;
  MakeButton(host, window(), made);
  auto* control = dynamic_cast<RecordingControl*>(made.button.control());
  ASSERT_NE(control, nullptr);
  // The flags are pressed, focused and disabled, in that order. Pressed wins over focused, so the
  // second case expects 159 although the focus is set.
  struct Case {
    ItemState state;
    std::uint16_t face;
  };
  // Which of the two faces: the focused one has a frame of its own.
  const Case cases[] = {
      {{false, false, false}, 159},
      {{true, true, false}, 159},
      {{false, true, false}, 158},
      {{false, false, true}, 159},
  };
  for (const Case& c : cases) {
    // Earlier calls are dropped so that the front of the list is the first call of this draw. The
    // face must come first, or it would cover the caption.
    control->calls().clear();
    control->Draw(c.state);
    ASSERT_FALSE(control->calls().empty());
    const DrawCall& face = control->calls().front();
    EXPECT_EQ(face.kind, DrawCall::Kind::Picture);
    EXPECT_EQ(face.rect, (Rect{0, 0, 157, 35}));
    EXPECT_EQ(face.picture->bitsPerPixel, c.face == 158 ? 32 : 24)
        << c.state.pressed << c.state.focused << c.state.disabled;
  }
}

// Every measurement answers 200 pixels for a room of 157, so the search runs to its end. It makes
// twenty fonts, returns null and leaves none of them alive.
TEST(FitButtonFontTest, NothingFitsGivesNull) {
  RecordingUiHost host;
  host.measure = [](std::string_view, const FontDescription*) { return Size{200, 10}; };
  std::vector<DrawCall> calls;
  RecordingSurface surface(host, calls);
  EXPECT_EQ(FitButtonFont(surface, nullptr, "caption", 157, 35), nullptr);
  EXPECT_EQ(host.liveFonts(), 0);
  EXPECT_EQ(host.fontsMade(), 20);
}

TEST_F(ControlTest, RightToLeftLayoutMovesChildrenToTheirMirrorPlaces) {
  // The window needs its width first, because mirrored places are counted from it.
  window().Move(Rect{0, 0, 400, 300}, Redraw::No);
  ControlSpec spec;
  spec.rect = Rect{10, 20, 110, 40};
  std::unique_ptr<HostWindow> child = window().CreateControl(spec, nullptr);
  auto* recorded = dynamic_cast<RecordingControl*>(child.get());
  ASSERT_NE(recorded, nullptr);

  // Reaches the child that already exists as well as the window. With a width of 400, the edges 10
  // and 110 become 400 - 110 = 290 and 400 - 10 = 390. RectInParent stays in reading-order
  // coordinates and does not change.
  SetWindowLayoutRtl(window(), true);
  EXPECT_TRUE(window().LayoutRtl());
  EXPECT_TRUE(recorded->LayoutRtl());
  EXPECT_EQ(recorded->PhysicalRect(), (Rect{290, 20, 390, 40}));
  EXPECT_EQ(recorded->RectInParent(), (Rect{10, 20, 110, 40}));

  // Switching back must restore the physical place exactly, so the mirroring may not add up over
  // repeated changes.
  SetWindowLayoutRtl(window(), false);
  EXPECT_FALSE(recorded->LayoutRtl());
  EXPECT_EQ(recorded->PhysicalRect(), (Rect{10, 20, 110, 40}));
}

}  // namespace
}  // namespace orlix::test
