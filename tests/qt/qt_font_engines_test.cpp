// The sizes of a face are drawn from clones of one engine of it: every
// glyph must come out as from the engine Qt makes itself at that size, in
// every script, fallback fonts included.
#include <gtest/gtest.h>

#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <string>
#include <vector>

#include "platform/qt/qt_fonts.h"
#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

struct Drawn {
  QImage image;
  int height = 0;
  int width = 0;
};

// Latin, Cyrillic, Greek, Hebrew and Arabic: the last two come from
// fallback fonts, which an italic face hands over upright.
const QString kText = QStringLiteral(
    "Hamburgefonstiv \u0416\u0438\u0437\u043d\u044c \u03a3\u03bf\u03c6\u03af\u03b1 "
    "\u05d8\u05e2\u05df \u05e0\u05d9\u05d9\u05e8 \u0627\u0644\u0623\u062f\u0644\u0629");

Drawn Draw(const QFont& font) {
  Drawn drawn{QImage(720, 60, QImage::Format_RGB32)};
  drawn.image.fill(Qt::white);
  QPainter painter(&drawn.image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(4, 0, 712, 60), Qt::AlignLeft | Qt::AlignVCenter, kText);
  painter.end();
  const QFontMetrics metrics(font);
  drawn.height = metrics.height();
  drawn.width = metrics.horizontalAdvance(kText);
  return drawn;
}

// Whether Qt's font cache holds an engine of the size, before Qt was asked
// for one.
bool CacheHoldsEngineAt(int pixelSize) {
  const QFontCache::EngineCache& engines = QFontCache::instance()->engineCache;
  for (auto entry = engines.cbegin(); entry != engines.cend(); ++entry) {
    if (!entry.key().multi && entry.value().data->fontDef.pixelSize == pixelSize)
      return true;
  }
  return false;
}

QFont FontOf(const char* family, bool italic, int pixelSize) {
  QFont font{QString::fromLatin1(family)};
  font.setItalic(italic);
  font.setPixelSize(pixelSize);
  return font;
}

TEST(QtFontEngines, EverySizeOfAFaceDrawsAsItsOwnEngine) {
  // Qt's application, which fonts need, comes with the host's first surface.
  static_cast<void>(Host().ScreenSurface());
  if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  struct Face {
    const char* family;
    bool italic;
  };
  const std::vector<Face> faces = {
      {"DejaVu Sans", false}, {"DejaVu Sans", true}, {"Arial", false}, {"Arial", true}};
  // The window's sizes, one below them and one far above, and Qt's default.
  const std::vector<int> sizes = {13, 14, 21, 23, 16, 7, 90};
  for (const Face& face : faces) {
    SCOPED_TRACE(face.family + std::string(face.italic ? " italic" : ""));
    QFontCache::instance()->clear();
    std::vector<Drawn> own;
    for (const int size : sizes)
      own.push_back(Draw(FontOf(face.family, face.italic, size)));
    QFontCache::instance()->clear();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE(sizes[i]);
      const QFont font = FontOf(face.family, face.italic, sizes[i]);
      ShareFaceEngine(font);
      EXPECT_TRUE(CacheHoldsEngineAt(sizes[i]));
      const Drawn cloned = Draw(font);
      EXPECT_EQ(cloned.height, own[i].height);
      EXPECT_EQ(cloned.width, own[i].width);
      EXPECT_TRUE(cloned.image == own[i].image);
    }
  }
  QFontCache::instance()->clear();
}

}  // namespace

}  // namespace orlix::qt_test
