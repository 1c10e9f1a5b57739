// Lays every embedded picture of the launcher out on one contact sheet, each
// labelled with its resource, size and colour type, so the artwork can be
// reviewed at a glance. It reads the pictures from the resources compiled
// into it, the same ones the Qt host embeds.
//
// Usage: contact_sheet <output.png>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Loads each listed picture from the resources, gives it a place in rows running left to right,
// then paints pictures and labels onto one image and saves it as PNG. Placing and painting are two
// passes, because the sheet's height is known only once the last row is laid out. A picture that
// cannot be loaded ends the run with code 1 before anything is written.
struct Entry {
  QString alias;
  QString role;
};

// The order here is the order on the sheet. An alias is the path below :/orlix/ and must match the
// resource list exactly.
std::vector<Entry> Entries() {
  return {
      {"PNG/136", "background"},
      {"PNG/142", "right-to-left header band"},
      {"PNG/129", "panel: operation"},
      {"PNG/132", "panel: user's guide"},
      {"PNG/139", "panel: network"},
      {"PNG/135", "panel: administration"},
      {"PNG/153", "panel: navigation"},
      {"PNG/160", "panel: online"},
      {"PNG/140", "operation"},
      {"PNG/141", "operation, highlighted"},
      {"PNG/130", "user's guide, online"},
      {"PNG/131", "user's guide, online, highlighted"},
      {"PNG/137", "network"},
      {"PNG/138", "network, highlighted"},
      {"PNG/133", "administration"},
      {"PNG/134", "administration, highlighted"},
      {"PNG/154", "navigation"},
      {"PNG/155", "navigation, highlighted"},
      {"BITMAP/159", "product button"},
      {"BITMAP/158", "product button, focused"},
      {"ICONSET/128/256", "icon"},
      {"ICONSET/128/128", "icon"},
      {"ICONSET/128/48", "icon"},
      {"ICONSET/128/32", "icon"},
      {"ICONSET/128/16", "icon"},
  };
}

constexpr int kSheetWidth = 1480;
constexpr int kMargin = 24;
constexpr int kGap = 24;
constexpr int kLabelHeight = 36;
// Wide enough for a label beside the next picture.
constexpr int kLabelWidth = 200;

// The colour type comes from the image's format, not its pixels, so an opaque picture stored with
// alpha still reads RGBA. The role goes on a second line, which kLabelHeight leaves room for.
QString Describe(const Entry& entry, const QImage& image) {
  const QString colours = image.hasAlphaChannel() ? QStringLiteral("RGBA") : QStringLiteral("RGB");
  return QStringLiteral("%1 · %2 × %3 %4\n%5")
      .arg(entry.alias)
      .arg(image.width())
      .arg(image.height())
      .arg(colours, entry.role);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contact_sheet <output.png>\n");
    return 2;
  }
  // Text needs the font system, not a display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt chooses its platform here, so the variable must be set before; a value from the caller is
  // kept.
  QGuiApplication application(argc, argv);

  struct Placed {
    QImage image;
    QString label;
    QPoint at;
  };
  std::vector<Placed> placed;
  int x = kMargin;
  int y = kMargin + 40;
  int rowHeight = 0;
  for (const Entry& entry : Entries()) {
    const QImage image(QStringLiteral(":/orlix/") + entry.alias);
    if (image.isNull()) {
      std::fprintf(stderr, "contact_sheet: no picture %s\n", qPrintable(entry.alias));
      return 1;
    }
    const int width = std::max(image.width(), kLabelWidth);
    // A 720-wide picture leaves x at 768; another would end at 1488, past 1456, and so starts a
    // new row. The first test keeps a picture too wide for any row from leaving an empty row above
    // it.
    if (x > kMargin && x + width > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    placed.push_back({image, Describe(entry, image), QPoint(x, y)});
    x += width + kGap;
    rowHeight = std::max(rowHeight, image.height() + kLabelHeight);
  }

  // y is still the top of the last row, so that row's height is added here.
  QImage sheet(kSheetWidth, y + rowHeight + kMargin, QImage::Format_RGB888);
  sheet.fill(QColor(48, 48, 52));
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont title = painter.font();
  title.setPixelSize(20);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QPoint(kMargin, kMargin + 20),
                   QStringLiteral("ORLIX Manuals: embedded artwork"));
  QFont label = painter.font();
  label.setPixelSize(12);
  painter.setFont(label);
  for (const Placed& p : placed) {
    painter.drawImage(p.at, p.image);
    painter.setPen(QColor(200, 200, 205));
    painter.drawText(QRect(p.at.x(), p.at.y() + p.image.height() + 4,
                           std::max(p.image.width(), kLabelWidth), kLabelHeight),
                     Qt::AlignLeft | Qt::AlignTop, p.label);
  }
  painter.end();
  const QString output = QString::fromLocal8Bit(argv[1]);
  // Creates the output's folder when needed; a bare file name resolves to the current folder.
  if (!QFileInfo(output).absoluteDir().mkpath(QStringLiteral(".")) || !sheet.save(output, "PNG")) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
