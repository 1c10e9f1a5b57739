// A long wrapped text is drawn from a prefix of it: the panel must show
// every pixel it showed when the whole text was laid out, whatever the
// script, direction or density.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <string>
#include <vector>

#include "platform/qt/qt_wrapped_text.h"
#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// The description's panel in a 720 x 530 window, and its mirror.
constexpr int kClientWidth = 720;
const QRect kPanel(365, 135, 314, 334);
const QRect kMirroredPanel(kClientWidth - 679, 135, 314, 334);

QString Repeated(const QString& piece, qsizetype length) {
  QString text;
  text.reserve(length + piece.size());
  while (text.size() < length)
    text += piece;
  return text;
}

QFont DescriptionFont(bool italic) {
  // Qt's application, which fonts need, comes with the host's first surface.
  static_cast<void>(Host().ScreenSurface());
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(italic ? 15 : 21);
  font.setItalic(italic);
  return font;
}

// As the surface draws a wrapped text in each direction.
QImage Drawn(const QString& text, const QFont& font, Qt::LayoutDirection direction, int ratio) {
  QImage image(kClientWidth * ratio, 530 * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  const bool mirrored = direction == Qt::RightToLeft;
  const QRect area = mirrored ? kMirroredPanel : kPanel;
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.setLayoutDirection(direction);
  painter.setClipRect(area, Qt::IntersectClip);
  const int alignment = mirrored ? Qt::AlignRight : Qt::AlignLeft;
  DrawTextIn(painter, area, Qt::TextWordWrap | Qt::AlignTop | Qt::AlignAbsolute | alignment, text);
  return image;
}

struct Case {
  const char* name;
  QString text;
  // Whether a prefix is enough.
  bool cut;
};

std::vector<Case> Cases() {
  const QString words = QStringLiteral("Load paper into the tray and close its cover. ");
  const QString hebrew = QStringLiteral(u"טען נייר למגש וסגור את המכסה. ");
  const QString arabic = QStringLiteral(u"ضع الورق في الدرج وأغلق الغطاء. ");
  const QString mixed = QStringLiteral(u"Tray 2 (A4) — מגש 2, الدرج 3: \"ready\"! 42% ");
  // Lines of the panel's font that fill it exactly, and one more.
  QString filling;
  for (int line = 0; line < 14; ++line)
    filling += QStringLiteral("Line of the panel\n");
  constexpr qsizetype kMegabyte = 1'000'000;
  return {
      {"short", QStringLiteral("Describes how to load paper."), false},
      {"exactly filling", filling, false},
      {"one line more", filling + QStringLiteral("One more"), false},
      {"words", Repeated(words, kMegabyte), true},
      {"no space at all", Repeated(QStringLiteral("Manual"), kMegabyte), false},
      {"Hebrew", Repeated(hebrew, kMegabyte / 2), true},
      {"Arabic", Repeated(arabic, kMegabyte / 2), true},
      {"mixed", Repeated(mixed, 200'000), true},
      {"line breaks", Repeated(QStringLiteral("Step\n\n"), 200'000), true},
      {"CJK without spaces",
       Repeated(QStringLiteral(u"用紙をトレイに入れてカバーを閉じます。"), 200'000), true},
      {"spaces after the lines",
       QStringLiteral("Few words. ") + Repeated(QStringLiteral(" "), 200'000), false},
      // The neutrals that show take the direction of the letter at the end.
      {"words, then neutrals",
       Repeated(hebrew, 150) + Repeated(QStringLiteral("! "), 200'000) + hebrew, false},
      {"an isolate", QChar(0x2067) + Repeated(words, 100'000), false},
  };
}

TEST(QtWrappedText, APrefixShowsWhatTheWholeTextShows) {
  for (const Case& c : Cases()) {
    for (const bool italic : {false, true}) {
      const QFont font = DescriptionFont(italic);
      for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // From the first try on, and from prefixes a few letters long, which
        // probe the lines' ends.
        for (const qsizetype firstTry : {qsizetype{4096}, qsizetype{1}}) {
          SCOPED_TRACE(std::string(c.name) + (italic ? ", italic" : "") +
                       (direction == Qt::RightToLeft ? ", right to left" : "") + ", first try " +
                       std::to_string(firstTry));
          const ShownPart shown =
              WrappedTextShown(c.text, font, kPanel.width(), kPanel.height(), direction, firstTry);
          EXPECT_EQ(shown.length < c.text.size(), c.cut);
          EXPECT_EQ(shown.height.has_value(), shown.length < c.text.size());
          if (shown.height) {
            EXPECT_GE(*shown.height, kPanel.height());
          }
          if (shown.length == c.text.size())
            continue;
          const QString prefix = c.text.first(shown.length);
          for (const int ratio : {1, 2})
            EXPECT_EQ(Drawn(prefix, font, direction, ratio), Drawn(c.text, font, direction, ratio))
                << "at ratio " << ratio;
        }
      }
    }
  }
}

TEST(QtWrappedText, TextsThatCanNotBeCutAreWhole) {
  const QFont font = DescriptionFont(false);
  const QString longWords = Repeated(QStringLiteral("Close the cover. "), 100'000);
  struct Rejected {
    const char* name;
    QString text;
    int width;
    int height;
  };
  const Rejected cases[] = {
      {"length variants", longWords + QChar(0x9C) + QStringLiteral("Short"), 314, 334},
      {"no width", longWords, 0, 334},
      {"no height", longWords, 314, 0},
  };
  for (const Rejected& c : cases) {
    SCOPED_TRACE(c.name);
    const ShownPart shown = WrappedTextShown(c.text, font, c.width, c.height, Qt::LeftToRight);
    EXPECT_EQ(shown.length, c.text.size());
    EXPECT_FALSE(shown.height);
  }
}

}  // namespace

}  // namespace orlix::qt_test
