#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/surface.h"

// The Qt host's drawing surface: pictures copied opaquely, texts in
// rectangles, fonts and measuring, over a window's list of drawings (kept
// and drawn again on each of its paints: the window system's backing store
// is the only image of the window), over the painter of a paint event, or
// over nothing (measuring only). In a mirrored (right-to-left) surface
// every logical x lands at its mirror position: pictures appear flipped,
// texts in the mirrored rectangle with mirrored alignment and right-to-left
// direction; glyphs are never flipped. Lacks: opaque text backgrounds (the
// launcher draws none), tabs and the "&" prefix of mnemonics, which it
// draws as it is.
namespace orlix {

// One drawing of a window's content, drawn again as it was on each paint.
struct QtDrawing {
  // Nothing outside it is drawn.
  QRect area;
  // Every pixel of `area` drawn over: what lies wholly under it is gone.
  bool opaque = false;
  std::function<void(QPainter&)> draw;
};

// What a window shows, in the order drawn; the drawings a later opaque
// drawing covers are dropped.
class QtDrawings {
 public:
  void Add(QtDrawing drawing);
  void Clear() { drawings_.clear(); }
  void DrawOn(QPainter& painter) const;

 private:
  std::vector<QtDrawing> drawings_;
};

struct QtSurfaceTarget {
  // Added to while `drawingsOwner` lives.
  QtDrawings* drawings = nullptr;
  QPointer<QObject> drawingsOwner;
  // Device pixels to a logical one where the drawings are shown.
  qreal drawingsRatio = 1.0;
  // Borrowed for the surface's lifetime, for a paint event.
  QPainter* painter = nullptr;
  // Logical width of the area, which a mirrored surface mirrors about.
  std::int32_t logicalWidth = 0;
  bool mirrored = false;
  // What SelectFont(null) gives.
  QFont defaultFont;
  std::int32_t dpiY = 96;
  // Runs when the surface is released (to show what was drawn).
  std::function<void()> onRelease;
};

class QtSurface final : public Surface {
 public:
  explicit QtSurface(QtSurfaceTarget target) : target_(std::move(target)) {}
  ~QtSurface() override;
  QtSurface(const QtSurface&) = delete;
  QtSurface& operator=(const QtSurface&) = delete;

  void CopyPicture(const PictureData& picture, Rect destination) override;
  using Surface::CopyPicture;
  void SetTextColor(Rgb colour) override;
  void SetTransparentBackground() override {}
  [[nodiscard]] std::unique_ptr<Font> MakeFont(const FontDescription& description) override;
  const Font* SelectFont(const Font* font) override;
  std::int32_t DrawText(std::string_view text, Rect& rect, TextFormat format) override;
  [[nodiscard]] Size TextExtent(std::string_view text) override;
  [[nodiscard]] std::int32_t LogicalDpiY() const override { return target_.dpiY; }

 private:
  // `draw` is kept for the window's later paints: it holds what it needs.
  void Paint(const QRect& area, bool opaque, std::function<void(QPainter&)> draw);
  [[nodiscard]] QFont CurrentFont() const;
  // Device pixels to a logical one on what the surface paints.
  [[nodiscard]] qreal DeviceRatio() const;

  QtSurfaceTarget target_;
  const Font* selected_ = nullptr;
  QColor textColour_ = Qt::black;
};

}  // namespace orlix
