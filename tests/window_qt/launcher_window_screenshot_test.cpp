// The whole launcher window as it reaches the screen, compared pixel for
// pixel with reference screenshots, so that work on how it is drawn (picture
// formats, fonts, buffering) cannot change what it shows.
// ORLIX_WRITE_SCREENSHOTS=<folder> writes the shots there instead of
// comparing, to make new references after an intended change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/qt_window_icon.h"
#include "window_qt/launcher_window_fixture.h"

namespace orlix::test {

namespace {

bool DenseScreen() {
  return QGuiApplication::primaryScreen()->devicePixelRatio() >= 1.5;
}

// What the window manager would show: the top-level's backing store, the
// controls composited in. Qt's offscreen platform grabs only the top-left
// quarter of it on a dense screen, where the widget drawn anew stands in.
QImage ScreenShot(QWidget& shown) {
  QCoreApplication::processEvents();
  const QPixmap shot =
      DenseScreen() ? shown.grab() : QGuiApplication::primaryScreen()->grabWindow(shown.winId());
  return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// "<name>" at one device pixel a logical one, "<name>@2x" at two.
QString ShotName(const std::string& name) {
  const bool dense = QGuiApplication::primaryScreen()->devicePixelRatio() >= 1.5;
  return QString::fromStdString(name) +
         (dense ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
}

void ExpectLikeReference(const QImage& shot, const QString& name) {
  ASSERT_FALSE(shot.isNull());
  const QByteArray writeTo = qgetenv("ORLIX_WRITE_SCREENSHOTS");
  if (!writeTo.isEmpty()) {
    ASSERT_TRUE(shot.save(QDir(QString::fromLocal8Bit(writeTo)).filePath(name)));
    return;
  }
  const QString referencePath = QDir(QStringLiteral(ORLIX_SCREENSHOT_DIR)).filePath(name);
  const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(reference.isNull()) << referencePath.toStdString();
  ASSERT_EQ(shot.size(), reference.size());
  int unlike = 0;
  QPoint first;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) != reference.pixel(x, y) && unlike++ == 0)
        first = QPoint(x, y);
    }
  }
  if (unlike != 0) {
    // Beside the test's run, for a look at what changed.
    const QString actual = QStringLiteral("actual-") + name;
    static_cast<void>(shot.save(actual));
    ADD_FAILURE() << unlike << " pixels differ from " << name.toStdString() << ", the first at "
                  << first.x() << "," << first.y() << " (" << std::hex << shot.pixel(first)
                  << " for " << reference.pixel(first) << "); the shot is in "
                  << actual.toStdString();
  }
}

class LauncherScreenshotTest : public LauncherWindowTest,
                               public ::testing::WithParamInterface<bool> {
 protected:
  LauncherScreenshotTest() {
    application.localizedTexts[3] = "ORLIX Manuals";
    application.rightToLeft = GetParam();
  }
};

TEST_P(LauncherScreenshotTest, WindowLooksAsItAlwaysHas) {
  Offer({"opeg", "useg", "netg"}, "XP-100");
  Show("XP-100", [&](QWidget& shown) {
    ExpectLikeReference(ScreenShot(shown), ShotName(GetParam() ? "launcher-rtl" : "launcher-ltr"));
  });
}

// Highlighting every category in turn and coming back to the first draws
// the window again over what it showed: it must look as before.
TEST_P(LauncherScreenshotTest, LooksTheSameAfterTheHighlightWentRound) {
  Offer({"opeg", "useg", "netg"}, "XP-100");
  Show("XP-100", [&](QWidget& shown) {
    for (const int y : {210, 270, 150}) {
      const int x = GetParam() ? shown.width() - 1 - 100 : 100;
      const QPointF at(x, y);
      QMouseEvent move(QEvent::MouseMove, at, shown.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(&shown, &move);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(window->highlightedCode, 100);
    ExpectLikeReference(ScreenShot(shown), ShotName(GetParam() ? "launcher-rtl" : "launcher-ltr"));
  });
}

// A description far longer than its panel shows the lines it always
// showed, with the note drawn over them as before.
TEST_P(LauncherScreenshotTest, ALongDescriptionShowsTheLinesItAlwaysShowed) {
  const std::string sentence =
      "Load paper into the tray, then close it. \u05D8\u05E2\u05DF \u05E0\u05D9\u05D9\u05E8. ";
  std::string whole;
  while (whole.size() < 1'000'000)
    whole += sentence;
  // Many lines more than show, and short enough to be drawn whole.
  const std::string lines = whole.substr(0, 60 * sentence.size());
  machine.RegisterProduct("XP-100");
  QImage expected;
  for (const std::string& description : {lines, whole}) {
    machine.AddCatalogue("XP-100", "opeg", "EN", CatalogueFields{.manualExp = description});
    Show("XP-100", [&](QWidget& shown) {
      const QImage shot = ScreenShot(shown);
      if (expected.isNull())
        expected = shot;
      else
        EXPECT_TRUE(shot == expected) << "the long description's panel differs";
    });
  }
}

// The icon the desktop shows in every size, each as Qt's reader makes it
// of the embedded file.
using LauncherIconTest = LauncherWindowTest;

TEST_F(LauncherIconTest, WindowIconHasEverySizeAsQtReadsIt) {
  Offer({"opeg"}, "XP-100");
  Show("XP-100", [](QWidget& shown) {
    const QIcon icon = shown.windowIcon();
    QList<QSize> expected;
    for (const int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
      expected.push_back(QSize(size, size));
      const QImage read(QStringLiteral(":/orlix/ICONSET/128/%1").arg(size));
      EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage(), QPixmap::fromImage(read).toImage())
          << size;
    }
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, expected);
  });
}

// The property the host writes before X11 maps the window is the one Qt's
// xcb platform writes of that icon once it has it: each size in the
// icon's order, width, height and its pixels as 32-bit ARGB.
TEST_F(LauncherIconTest, WindowIconPropertyIsWhatQtWritesOfTheIcon) {
  Offer({"opeg"}, "XP-100");
  Show("XP-100", [](QWidget& shown) {
    const QIcon icon = shown.windowIcon();
    std::vector<std::uint32_t> written;
    for (const QSize size : icon.availableSizes()) {
      const QImage pixels = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
      written.push_back(static_cast<std::uint32_t>(pixels.width()));
      written.push_back(static_cast<std::uint32_t>(pixels.height()));
      for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y));
        written.insert(written.end(), row, row + pixels.width());
      }
    }
    const std::span<const std::uint32_t> made = WindowIconProperty(128);
    EXPECT_EQ(written, std::vector<std::uint32_t>(made.begin(), made.end()));
    EXPECT_TRUE(WindowIconProperty(129).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(Directions, LauncherScreenshotTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& direction) {
                           return direction.param ? "RightToLeft" : "LeftToRight";
                         });

}  // namespace
}  // namespace orlix::test
