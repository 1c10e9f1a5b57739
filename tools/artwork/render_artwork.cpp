// Renders the launcher's embedded pictures from their SVG sources in
// resources/artwork: each picture composed from its layers at the size and
// PNG colour type of its role, once at its own size and once at twice it
// (the "@2x" variant for high-density screens), plus the application icon's
// sizes (and two more for the Windows icon group), the window menu's string
// and the resource list that embeds them.
// A source that does not load, or any warning of the SVG renderer, fails the
// build rather than leaving a picture blank.
//
// Usage: render_artwork <source folder> <output folder>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <zlib.h>

#include "png_chunks.h"

namespace {

using orlix::artwork::AppendBigEndian;
using orlix::artwork::AppendChunk;

int warnings = 0;

void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg)
    return;
  ++warnings;
  std::fprintf(stderr, "render_artwork: %s\n", qPrintable(message));
}

// One SVG drawn into a box of the picture, in the picture's own pixels;
// `mirrored` flips it within its box.
struct Layer {
  QString source;
  QRectF box;
  bool mirrored = false;
};

enum class Colours { Rgb, RgbaOpaque };

struct Picture {
  QString alias;  // below /orlix in the resources
  QSize size;
  Colours colours = Colours::Rgb;
  std::vector<Layer> layers;
  // Only the top rows of a taller canvas are kept (the header band).
  int canvasHeight = 0;
};

QRectF Whole(QSize size) {
  return QRectF(QPointF(0, 0), QSizeF(size));
}

// Where the word mark sits on the background, and so on the header band.
const QRectF kLogoBox(578, 7, 130, 30);

std::vector<Picture> Pictures() {
  const QSize window(720, 530);
  const QSize band(720, 43);
  const QSize panel(334, 354);
  const QSize button(326, 49);
  const QSize face(157, 35);
  const QRectF iconSquare(0, 0, 43, 46);

  std::vector<Picture> pictures;
  pictures.push_back({"PNG/136",
                      window,
                      Colours::Rgb,
                      {{"background.svg", Whole(window)}, {"logo.svg", kLogoBox}}});
  // The background's top rows with the word mark mirrored in place: the
  // window mirrors the band again in right-to-left mode.
  pictures.push_back({"PNG/142",
                      band,
                      Colours::RgbaOpaque,
                      {{"background.svg", Whole(window)}, {"logo.svg", kLogoBox, true}},
                      window.height()});

  struct Category {
    const char* key;
    int panel;
    int normal;
    int highlighted;
  };
  const Category categories[] = {{"opeg", 129, 140, 141},
                                 {"useg", 132, 130, 131},
                                 {"netg", 139, 137, 138},
                                 {"admg", 135, 133, 134},
                                 {"navg", 153, 154, 155}};
  for (const Category& c : categories) {
    const QString key = QString::fromLatin1(c.key);
    const QString icon = "icons/" + key + ".svg";
    pictures.push_back(
        {QStringLiteral("PNG/%1").arg(c.panel),
         panel,
         Colours::Rgb,
         {{"panel.svg", Whole(panel)}, {"pictograms/" + key + ".svg", Whole(panel)}}});
    pictures.push_back({QStringLiteral("PNG/%1").arg(c.normal),
                        button,
                        Colours::Rgb,
                        {{"button_normal.svg", Whole(button)}, {icon, iconSquare}}});
    pictures.push_back({QStringLiteral("PNG/%1").arg(c.highlighted),
                        button,
                        Colours::Rgb,
                        {{"button_highlighted.svg", Whole(button)}, {icon, iconSquare}}});
  }
  // The online categories share one plain panel.
  pictures.push_back({"PNG/160", panel, Colours::Rgb, {{"panel.svg", Whole(panel)}}});

  pictures.push_back({"BITMAP/159", face, Colours::Rgb, {{"face.svg", Whole(face)}}});
  pictures.push_back({"BITMAP/158", face, Colours::Rgb, {{"face_focused.svg", Whole(face)}}});
  return pictures;
}

bool Draw(QPainter& painter, const QDir& sources, const Layer& layer, qreal scale) {
  QSvgRenderer renderer(sources.filePath(layer.source));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_artwork: cannot load %s\n", qPrintable(layer.source));
    return false;
  }
  const QRectF box(layer.box.topLeft() * scale, layer.box.size() * scale);
  painter.save();
  if (layer.mirrored) {
    painter.translate(box.left() + box.right(), 0);
    painter.scale(-1, 1);
  }
  renderer.render(&painter, box);
  painter.restore();
  return true;
}

// The picture at `scale` times its size, in its PNG colour type.
QImage Render(const QDir& sources, const Picture& picture, int scale) {
  const int canvasHeight = picture.canvasHeight > 0 ? picture.canvasHeight : picture.size.height();
  QImage canvas(picture.size.width() * scale, canvasHeight * scale, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Layer& layer : picture.layers) {
      if (!Draw(painter, sources, layer, scale))
        return {};
    }
  }
  const QImage kept =
      canvas.copy(0, 0, picture.size.width() * scale, picture.size.height() * scale);
  if (picture.colours == Colours::Rgb)
    return kept.convertToFormat(QImage::Format_RGB888);
  // Every pixel opaque, stored with its alpha channel.
  return kept.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGBA8888);
}

QImage RenderIcon(const QDir& sources, int size) {
  QImage image(size, size, QImage::Format_RGBA8888);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!Draw(painter, sources, Layer{"icon.svg", QRectF(0, 0, size, size)}, 1))
    return {};
  return image;
}

struct Output {
  QString alias;
  QString file;
};

// A PNG whose rows are all unfiltered, which the Qt host reads with an
// inflate and a copy instead of libpng's per-pixel work (Qt's writer offers
// no choice of filter). Flat artwork compresses as well without filters at
// zlib's best level. Still a PNG for every reader (Windows' WIC too).
QByteArray UnfilteredPng(const QImage& image) {
  const bool alpha = image.format() == QImage::Format_RGBA8888;
  if (!alpha && image.format() != QImage::Format_RGB888)
    return {};
  const qsizetype rowBytes = image.width() * (alpha ? 4 : 3);
  QByteArray rows;
  rows.reserve((rowBytes + 1) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    rows.append('\0');  // filter type None
    rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  QByteArray packed(static_cast<qsizetype>(packedSize), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(rows.constData()), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  packed.truncate(static_cast<qsizetype>(packedSize));

  QByteArray header;
  AppendBigEndian(header, static_cast<std::uint32_t>(image.width()));
  AppendBigEndian(header, static_cast<std::uint32_t>(image.height()));
  // 8 bits a sample, truecolour with or without alpha, deflate, adaptive
  // filtering (each row says None), no interlacing.
  const char layout[] = {8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};
  header.append(layout, sizeof layout);
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}

bool Save(const QImage& image, const QDir& folder, const QString& alias,
          std::vector<Output>& outputs) {
  QString file = alias;
  file.replace('/', '_').replace('@', '_');
  file += QStringLiteral(".png");
  const QByteArray png = UnfilteredPng(image);
  QFile out(folder.filePath(file));
  if (png.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(png) != png.size()) {
    std::fprintf(stderr, "render_artwork: cannot make %s\n", qPrintable(alias));
    return false;
  }
  outputs.push_back({alias, file});
  return true;
}

bool WriteText(const QDir& folder, const QString& file, const QByteArray& bytes) {
  QFile out(folder.filePath(file));
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size())
    return true;
  std::fprintf(stderr, "render_artwork: cannot write %s\n", qPrintable(file));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_artwork <source folder> <output folder>\n");
    return 2;
  }
  qInstallMessageHandler(CountWarnings);
  const QDir sources(QString::fromLocal8Bit(argv[1]));
  const QDir folder(QString::fromLocal8Bit(argv[2]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "render_artwork: cannot make %s\n", argv[2]);
    return 1;
  }

  bool ok = true;
  std::vector<Output> outputs;
  for (const Picture& picture : Pictures()) {
    ok = Save(Render(sources, picture, 1), folder, picture.alias, outputs) && ok;
    ok = Save(Render(sources, picture, 2), folder, picture.alias + "@2x", outputs) && ok;
  }
  // The icon's own resource, and every size the desktop may ask for.
  ok = Save(RenderIcon(sources, 128), folder, "ICON/128", outputs) && ok;
  for (const int size : {16, 24, 32, 48, 64, 96, 128, 256})
    ok = Save(RenderIcon(sources, size), folder, QStringLiteral("ICONSET/128/%1").arg(size),
              outputs) &&
         ok;
  // The Windows icon group's further sizes (small and large icons at 125 %),
  // beside the others but not embedded: Qt offers the window every size it
  // has.
  std::vector<Output> windowsOnly;
  for (const int size : {20, 40})
    ok = Save(RenderIcon(sources, size), folder, QStringLiteral("ICONSET/128/%1").arg(size),
              windowsOnly) &&
         ok;
  ok = WriteText(folder, QStringLiteral("STRING_101.txt"), "&Version Information") && ok;
  outputs.push_back({QStringLiteral("STRING/101"), QStringLiteral("STRING_101.txt")});

  QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/orlix\">\n";
  for (const Output& output : outputs)
    qrc +=
        QStringLiteral("  <file alias=\"%1\">%2</file>\n").arg(output.alias, output.file).toUtf8();
  qrc += "</qresource>\n</RCC>\n";
  ok = WriteText(folder, QStringLiteral("orlix_artwork.qrc"), qrc) && ok;
  if (warnings > 0) {
    std::fprintf(stderr, "render_artwork: %d warnings\n", warnings);
    ok = false;
  }
  return ok ? 0 : 1;
}
