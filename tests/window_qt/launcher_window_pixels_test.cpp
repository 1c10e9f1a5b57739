// The launcher window drawn for real, pixels probed on what it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui_host.h"
#include "window/zindra_dlg.h"
#include "window_qt/launcher_window_fixture.h"

namespace orlix::test {

namespace {

QRgb Colour(const PictureData& picture, int x, int y) {
  const int bytes = picture.bitsPerPixel / 8;
  const std::uint8_t* pixel =
      &picture.bits[static_cast<std::size_t>(y * picture.stride + x * bytes)];
  return qRgb(pixel[0], pixel[1], pixel[2]);
}

PictureData Decoded(std::uint16_t id) {
  const Resources& resources = Host().resources();
  const auto bytes = resources.Find(ResourceType::Png, id);
  if (!bytes)
    return {};
  return resources.Decode(*bytes).value_or(PictureData{});
}

class LauncherPixelsTest : public LauncherWindowTest {
 protected:
  LauncherPixelsTest() { application.localizedTexts[3] = "ORLIX Manuals"; }

  static QImage Shot(QWidget& shown) {
    QCoreApplication::processEvents();
    return shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

constexpr QRgb kBlue = qRgb(11, 71, 156);

TEST_F(LauncherPixelsTest, BackgroundButtonsAndPanelLandWhereLaidOut) {
  Offer({"opeg", "useg", "netg"}, "XP-100");
  const PictureData panel = Decoded(129);
  const PictureData highlighted = Decoded(141);
  const PictureData normal = Decoded(130);
  ASSERT_FALSE(panel.empty());
  Show("XP-100", [&](QWidget& shown) {
    const QImage shot = Shot(shown);
    // The frame is included in the 720 x 530; the picture is cut at its
    // right and bottom edges.
    EXPECT_EQ(shown.frameGeometry().size(), QSize(720, 530));
    ASSERT_EQ(shot.size(), shown.size());
    // Where no other picture lies.
    for (const QPoint at : {QPoint(710, 300), QPoint(200, 400), QPoint(10, 500)})
      EXPECT_EQ(shot.pixel(at), kBlue) << at.x() << "," << at.y();
    // The highlighted button, left of its caption.
    for (const QPoint in : {QPoint(5, 5), QPoint(20, 24), QPoint(40, 45)})
      EXPECT_EQ(shot.pixel(30 + in.x(), 125 + in.y()), Colour(highlighted, in.x(), in.y()));
    // The next button in its normal picture.
    EXPECT_EQ(shot.pixel(30 + 20, 185 + 24), Colour(normal, 20, 24));
    // The panel's frame and shadow, outside its texts.
    for (const QPoint in : {QPoint(0, 100), QPoint(333, 200), QPoint(150, 353), QPoint(5, 350)})
      EXPECT_EQ(shot.pixel(355 + in.x(), 125 + in.y()), Colour(panel, in.x(), in.y()))
          << in.x() << "," << in.y();
  });
}

TEST_F(LauncherPixelsTest, TitleIsDrawnInWhiteInItsRectangle) {
  Offer({"opeg"}, "XP-100");
  const PictureData background = Decoded(136);
  Show("XP-100", [&](QWidget& shown) {
    const QImage shot = Shot(shown);
    int white = 0;
    for (int y = 25; y < 60; ++y) {
      for (int x = 30; x < 560; ++x) {
        if (shot.pixel(x, y) == qRgb(255, 255, 255) && Colour(background, x, y) != shot.pixel(x, y))
          ++white;
      }
    }
    EXPECT_GT(white, 20);
  });
}

TEST_F(LauncherPixelsTest, RightToLeftMirrorsAllButThePanelsArtwork) {
  application.rightToLeft = true;
  Offer({"opeg", "useg"}, "XP-100");
  const PictureData panel = Decoded(129);
  const PictureData header = Decoded(142);
  const PictureData highlighted = Decoded(141);
  ASSERT_FALSE(header.empty());
  Show("XP-100", [&](QWidget& shown) {
    const QImage shot = Shot(shown);
    const int width = shot.width();
    // The band covers the top rows, drawn mirrored.
    for (const QPoint at : {QPoint(5, 5), QPoint(360, 20), QPoint(700, 40)})
      EXPECT_EQ(shot.pixel(width - 1 - at.x(), at.y()), Colour(header, at.x(), at.y()));
    // The panel sits at 351 from the right edge and reads as drawn: its dark
    // shadow stays on its right.
    const int panelLeft = width - 351 - 334;
    for (const QPoint in : {QPoint(0, 100), QPoint(333, 200), QPoint(150, 353)})
      EXPECT_EQ(shot.pixel(panelLeft + in.x(), 125 + in.y()), Colour(panel, in.x(), in.y()))
          << in.x() << "," << in.y();
    // Buttons are mirrored like the window.
    EXPECT_EQ(shot.pixel(width - 1 - (30 + 20), 125 + 24), Colour(highlighted, 20, 24));
  });
}

TEST_F(LauncherPixelsTest, PointerInputIsMirroredInRightToLeftMode) {
  application.rightToLeft = true;
  Offer({"opeg", "useg"}, "XP-100");
  Show("XP-100", [&](QWidget& shown) {
    const QPointF physical(shown.width() - 1 - 100, 200);
    QMouseEvent move(QEvent::MouseMove, physical, shown.mapToGlobal(physical), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&shown, &move);
    EXPECT_EQ(window->highlightedCode, 200);
    EXPECT_EQ(window->drawnCode, 200);
  });
}

// The columns of the logical `area` (mirrored on screen) where `shown`
// differs from `blank`, or from white without one; left > right for none.
std::pair<int, int> InkColumns(const QImage& shown, const std::optional<QImage>& blank,
                               const QRect& area) {
  int left = shown.width();
  int right = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = shown.width() - 1 - area.right(); x < shown.width() - area.left(); ++x) {
      if (shown.pixel(x, y) != (blank ? blank->pixel(x, y) : qRgb(255, 255, 255))) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return {left, right};
}

// As the Windows window shows them: in a right-to-left language a Latin
// word and a final full stop after Arabic words stand on their left.
TEST_F(LauncherPixelsTest, LatinWordAndFullStopFollowArabicWordsOnTheirLeft) {
  // "User's Guide".
  const std::string arabic =
      "\xD8\xAF\xD9\x84\xD9\x8A\xD9\x84 \xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD8\xAE\xD8"
      "\xAF\xD9\x85";
  application.rightToLeft = true;
  for (const std::string& product : {std::string("XP-100"), arabic, arabic + " PDF"})
    Offer({"opeg"}, product);
  const auto shot = [&](const std::string& product, const std::string& description) {
    application.localizedTexts[9] = description;
    QImage image;
    Show(product, [&](QWidget& shown) { image = Shot(shown); });
    return image;
  };
  struct Case {
    const char* what;
    std::function<QImage(const std::string&)> show;
    std::string followed;
    std::optional<QImage> blank;
    // The first line's band, inside the name box's border.
    QRect area;
  };
  const Case cases[] = {
      {"description", [&](const std::string& text) { return shot("XP-100", text); },
       arabic + " PDF.", shot("XP-100", ""), QRect(QPoint(365, 135), QPoint(678, 174))},
      {"name box", [&](const std::string& text) { return shot(text, ""); }, arabic + " PDF",
       std::nullopt, QRect(QPoint(32, 72), QPoint(517, 104))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage alone = c.show(arabic);
    const QImage followed = c.show(c.followed);
    ASSERT_EQ(followed.size(), alone.size());
    const auto [arabicLeft, arabicRight] = InkColumns(alone, c.blank, c.area);
    const auto [bothLeft, bothRight] = InkColumns(followed, c.blank, c.area);
    ASSERT_GT(arabicRight - arabicLeft, 40) << "no Arabic drawn";
    EXPECT_LT(bothLeft, arabicLeft - 20);
    int unlike = 0;
    for (int y = c.area.top(); y <= c.area.bottom(); ++y) {
      for (int x = arabicLeft; x <= arabicRight; ++x) {
        if (followed.pixel(x, y) != alone.pixel(x, y))
          ++unlike;
      }
    }
    EXPECT_EQ(unlike, 0) << "the Arabic words moved: the line reads left to right";
  }
}

TEST_F(LauncherPixelsTest, ButtonsOfVanishedCategoriesAreCoveredAfterAProductChange) {
  Offer({"opeg", "useg", "netg"}, "XP-100");
  Offer({"opeg"}, "XP-200");
  chooseProduct = "XP-200";
  const PictureData background = Decoded(136);
  Show("XP-100", [&](QWidget& shown) {
    const QImage before = Shot(shown);
    EXPECT_NE(before.pixel(50, 270), Colour(background, 50, 270));
    window->ChangeProduct();
    const QImage after = Shot(shown);
    for (const QPoint at : {QPoint(50, 209), QPoint(50, 270), QPoint(300, 290)})
      EXPECT_EQ(after.pixel(at), Colour(background, at.x(), at.y())) << at.x() << "," << at.y();
  });
}

// Run by its own CTest entry with QT_SCALE_FACTOR=2: on a screen of two
// device pixels to a logical one the window must show the pictures drawn at
// twice their size and text rasterised at device pixels, not the 1x
// artwork and text enlarged.
TEST_F(LauncherPixelsTest, DenseScreensShowSharpPicturesAndTextNotEnlargedOnes) {
  static_cast<void>(Host().ScreenSurface());
  if (QGuiApplication::primaryScreen()->devicePixelRatio() < 1.5)
    GTEST_SKIP() << "needs a device pixel ratio of 2 (QT_SCALE_FACTOR=2)";
  Offer({"opeg", "useg"}, "XP-100");
  const PictureData normal = Decoded(141);
  const auto sharpBytes = Host().resources().FindDoubleSize(ResourceType::Png, 141);
  ASSERT_TRUE(sharpBytes.has_value());
  const PictureData sharp = Host().resources().Decode(*sharpBytes).value_or(PictureData{});
  ASSERT_EQ(sharp.width, normal.width * 2);

  const auto deviceShot = [](QWidget& shown) {
    QCoreApplication::processEvents();
    return shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  QImage titled;
  int logicalWidth = 0;
  Show("XP-100", [&](QWidget& shown) {
    titled = deviceShot(shown);
    logicalWidth = shown.width();
  });
  application.localizedTexts[3].clear();
  QImage untitled;
  Show("XP-100", [&](QWidget& shown) { untitled = deviceShot(shown); });
  ASSERT_EQ(titled.width(), 2 * logicalWidth) << "the window is not drawn at device pixels";

  // The highlighted button's icon square, left of its caption, at (30, 125).
  int unlikeEnlarged = 0;
  for (int y = 0; y < 2 * 43; ++y) {
    for (int x = 0; x < 2 * 43; ++x) {
      const QRgb shown = titled.pixel(2 * 30 + x, 2 * 125 + y);
      ASSERT_EQ(shown, Colour(sharp, x, y)) << "device pixel " << x << "," << y;
      if (shown != Colour(normal, x / 2, y / 2))
        ++unlikeEnlarged;
    }
  }
  EXPECT_GT(unlikeEnlarged, 100) << "the icon looks like the 1x picture enlarged";

  // The title's own pixels: an enlarged 1x text fills whole 2 x 2 blocks.
  int textBlocks = 0;
  int splitBlocks = 0;
  for (int y = 2 * 25; y < 2 * 60; y += 2) {
    for (int x = 2 * 30; x < 2 * 560; x += 2) {
      const std::array<QRgb, 4> block = {titled.pixel(x, y), titled.pixel(x + 1, y),
                                         titled.pixel(x, y + 1), titled.pixel(x + 1, y + 1)};
      const bool text = block[0] != untitled.pixel(x, y) || block[1] != untitled.pixel(x + 1, y) ||
                        block[2] != untitled.pixel(x, y + 1) ||
                        block[3] != untitled.pixel(x + 1, y + 1);
      if (!text)
        continue;
      ++textBlocks;
      if (block[0] != block[1] || block[0] != block[2] || block[0] != block[3])
        ++splitBlocks;
    }
  }
  ASSERT_GT(textBlocks, 50) << "no title drawn";
  EXPECT_GT(splitBlocks, textBlocks / 4) << "the title looks rasterised at 1x and enlarged";
}

}  // namespace
}  // namespace orlix::test
