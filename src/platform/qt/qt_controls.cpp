/*
 * Implements the static text and the push button of a dialog as Qt widgets that keep Windows-like
 * geometry and behaviour. QtControl holds what both share: the text, the font, the direction and
 * the rectangle in the parent's logical coordinates, which Move turns into Qt's. The parent object
 * tells whether children are mirrored and how wide it is, and receives button commands and context
 * menu requests. QtControlHandle is the side the rest of the program holds; it forwards to the
 * control while that is alive and otherwise does nothing or returns an empty value.
 */
#include "platform/qt/qt_controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_surface.h"

namespace orlix {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Brings 64-bit results back into the range of an int. Edges at the two ends of the 32-bit range
// are 4294967295 apart, which becomes 1073741824 here and doesn't wrap to a negative size.
int Clamped(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, -(std::int64_t{1} << 30), std::int64_t{1} << 30));
}

}  // namespace

// The body already calls into `widget`, so a derived class must have its QWidget base constructed
// before this one.
QtControl::QtControl(QWidget& widget, QtControlParent& parent, const ControlSpec& spec)
    : widget_(widget),
      parent_(parent),
      text_(spec.text),
      rightToLeft_(parent.MirrorsChildren()),
      border_(spec.border) {
  widget_.setAccessibleName(ToQString(text_));
  // Mouse events over a control belong to it, as on Windows.
  widget_.setAttribute(Qt::WA_NoMousePropagation);
}

// Placed before it is shown, so it doesn't first appear somewhere else. Hiding it explicitly also
// keeps Qt from showing it together with its parent.
void QtControl::Start(const ControlSpec& spec) {
  Move(spec.rect, Redraw::No);
  widget_.setVisible(spec.visible == Visible::Yes);
}

void QtControl::SetText(std::string_view text) {
  text_ = std::string(text);
  widget_.setAccessibleName(ToQString(text_));
  widget_.update();
}

// Only the pointer is kept, so the font must live until another one is set or the control is gone.
void QtControl::SetFont(const Font* font, Redraw redraw) {
  font_ = font;
  if (redraw == Redraw::Yes)
    widget_.update();
}

void QtControl::Move(Rect rect, Redraw redraw) {
  // Kept as given, unclamped and unmirrored, so that PlaceAfterParentWidth can work out the place
  // again.
  logical_ = rect;
  // Subtracted in 64 bits, as the difference of two 32-bit edges may not fit in 32; a reversed
  // rectangle gets size 0.
  const std::int64_t width = std::max<std::int64_t>(std::int64_t{rect.right} - rect.left, 0);
  const std::int64_t height = std::max<std::int64_t>(std::int64_t{rect.bottom} - rect.top, 0);
  // A child of a mirrored parent: (L, R) sits at (W - R, W - L).
  const std::int64_t left =
      parent_.MirrorsChildren() ? std::int64_t{parent_.ClientWidth()} - rect.right : rect.left;
  // In a mirrored parent 400 wide, a rectangle from 10 to 110 gets left 400 - 110 = 290 and covers
  // 290 to 390.
  widget_.setGeometry(Clamped(left), Clamped(rect.top), Clamped(width), Clamped(height));
  if (redraw == Redraw::Yes)
    widget_.update();
}

// A bordered control of 100 by 20 reports 98 by 18, and one too small for its border reports 0,
// never a negative size.
Size QtControl::ClientSize() const {
  // A border takes a pixel on each side, as on Windows.
  const int inset = border_ ? 2 : 0;
  return Size{std::max(widget_.width() - inset, 0), std::max(widget_.height() - inset, 0)};
}

// Turns only the drawing inside the control; its place follows the parent's direction.
void QtControl::SetLayoutRtl(bool rightToLeft) {
  rightToLeft_ = rightToLeft;
  widget_.update();
}

bool QtControl::IsVisible() const {
  return widget_.isVisible();
}

void QtControl::Invalidate(Erase /*erase*/) {
  widget_.update();
}

// Sets no painter, unlike the button's paintEvent: the surface gets just the width, direction,
// font and resolution.
std::unique_ptr<Surface> QtControl::GetSurface() {
  QtSurfaceTarget target;
  target.logicalWidth = widget_.width();
  target.mirrored = rightToLeft_;
  target.defaultFont = DrawingFont();
  target.dpiY = ScreenDpiY();
  return std::make_unique<QtSurface>(std::move(target));
}

// The reverse of Move: the widget stays where it is and its logical rectangle is worked out again.
// At x 290 and 100 wide in a parent of 400, it is 10 to 110 when mirrored and 290 to 390 when not.
// Call it once the parent reports its new direction.
void QtControl::KeepPlaceAfterParentDirection() {
  const QRect place = widget_.geometry();
  // Computed from the width because QRect::right() is one less than the exclusive edge used here.
  const std::int32_t right = place.x() + place.width();
  if (parent_.MirrorsChildren()) {
    const std::int32_t width = parent_.ClientWidth();
    logical_ = Rect{width - right, place.y(), width - place.x(), place.y() + place.height()};
  } else {
    logical_ = Rect{place.x(), place.y(), right, place.y() + place.height()};
  }
}

// In a mirrored parent the Qt position depends on the parent's width: 10 to 110 moves from x 290
// to 390 when the width grows from 400 to 500.
void QtControl::PlaceAfterParentWidth() {
  Move(logical_, Redraw::Yes);
}

QFont QtControl::DrawingFont() const {
  // The widget's own font is its dialog's, unless the core gave it one.
  return QFontOf(font_, widget_.font());
}

QtStaticControl::QtStaticControl(QWidget& parentWidget, QtControlParent& parent,
                                 const ControlSpec& spec)
    : QWidget(&parentWidget),
      QtControl(*this, parent, spec),
      centreVertically_(spec.centreVertically) {
  // Qt then doesn't clear the background first, so paintEvent has to fill the whole rectangle
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  Start(spec);
  // Comes last: the accessible name set in QtControl's constructor may already have made Qt build
  // an object for a plain widget.
  RenewAccessibleObject(*this);
}

void QtStaticControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const std::optional<ControlColours> colours = owner().StaticColours();
  const QColor background =
      colours ? QColor(colours->background.red, colours->background.green, colours->background.blue)
              : palette().color(QPalette::Window);
  painter.fillRect(rect(), background);
  QRect textArea = rect();
  if (border()) {
    // The frame is inside the control and the text inside the frame.
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect covers one pixel more than the given size each way, so the
    // rectangle is shrunk to keep the right and bottom lines inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    textArea.adjust(1, 1, -1, -1);
  }
  const bool mirrored = LayoutRtl();
  // The side is chosen here already. Without AlignAbsolute, Qt would swap left and right again
  // under the right-to-left direction set below.
  int flags = static_cast<int>(Qt::AlignAbsolute | (mirrored ? Qt::AlignRight : Qt::AlignLeft));
  flags |= centreVertically_ ? (Qt::TextSingleLine | Qt::AlignVCenter)
                             : (Qt::TextWordWrap | Qt::AlignTop);
  // Keeps text that is too long from running over the frame.
  painter.setClipRect(textArea);
  painter.setFont(DrawingFont());
  painter.setPen(Qt::black);
  painter.setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);
  painter.drawText(textArea, flags, ToQString(Text()));
}

// QWidget's own mouse handlers ignore the event; this one and the three below accept it, so it
// ends at the text.
void QtStaticControl::mousePressEvent(QMouseEvent* event) {
  event->accept();
}
void QtStaticControl::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}
void QtStaticControl::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
}
void QtStaticControl::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
}

void QtStaticControl::contextMenuEvent(QContextMenuEvent* event) {
  owner().ShowContextMenu(event->globalPos());
}

QtButtonControl::QtButtonControl(QWidget& parentWidget, QtControlParent& parent,
                                 const ControlSpec& spec, ControlDrawer* drawer)
    : QAbstractButton(&parentWidget),
      QtControl(*this, parent, spec),
      drawer_(spec.ownerDrawn ? drawer : nullptr),
      shortcut_(spec.shortcut) {
  setFocusPolicy(spec.tabStop ? Qt::StrongFocus : Qt::NoFocus);
  const std::int32_t id = spec.id;
  // The id is captured by value, since `spec` is a reference that need not outlive the
  // constructor.
  connect(this, &QAbstractButton::clicked, this, [this, id] { owner().ControlCommand(id); });
  Start(spec);
  RenewAccessibleObject(*this);
}

void QtButtonControl::paintEvent(QPaintEvent* /*event*/) {
  // Set only for an owner-drawn button. The drawer gets the full rectangle and the pressed,
  // focused and disabled states, and nothing of Qt's style is drawn. The surface is declared after
  // the painter it uses, so it is destroyed first.
  if (drawer_ != nullptr) {
    QPainter painter(this);
    QtSurfaceTarget target;
    target.painter = &painter;
    target.logicalWidth = width();
    target.mirrored = LayoutRtl();
    target.defaultFont = QApplication::font();
    target.dpiY = ScreenDpiY();
    QtSurface surface(std::move(target));
    drawer_->DrawItem(surface, Rect{0, 0, width(), height()},
                      ItemState{isDown(), hasFocus(), !isEnabled()});
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  // Fills in the widget's own state, direction and font metrics, so the control's values have to
  // be set after it.
  option.initFrom(this);
  option.direction = LayoutRtl() ? Qt::RightToLeft : Qt::LeftToRight;
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  option.text = ToQString(Text());
  option.fontMetrics = QFontMetrics(DrawingFont());
  painter.setFont(DrawingFont());
  painter.drawControl(QStyle::CE_PushButton, option);
}

void QtButtonControl::contextMenuEvent(QContextMenuEvent* event) {
  owner().ShowContextMenu(event->globalPos());
}

// A null pointer is fine here, as the unique_ptr then deletes nothing.
QtControlHandle::~QtControlHandle() {
  // Deleting a child widget takes it out of its parent.
  const std::unique_ptr<QWidget> doomed(widget_.data());
}

// Like the other getters here, asks alive() on each call, because the widget can go before its
// handle; the text is then empty.
std::string QtControlHandle::Text() const {
  const QtControl* control = alive();
  return control != nullptr ? control->Text() : std::string();
}

void QtControlHandle::SetText(std::string_view text) {
  if (QtControl* control = alive())
    control->SetText(text);
}

void QtControlHandle::SetFont(const Font* font, Redraw redraw) {
  if (QtControl* control = alive())
    control->SetFont(font, redraw);
}

const Font* QtControlHandle::CurrentFont() const {
  const QtControl* control = alive();
  return control != nullptr ? control->CurrentFont() : nullptr;
}

Rect QtControlHandle::RectInParent() const {
  const QtControl* control = alive();
  return control != nullptr ? control->RectInParent() : Rect{};
}

void QtControlHandle::Move(Rect rect, Redraw redraw) {
  if (QtControl* control = alive())
    control->Move(rect, redraw);
}

Size QtControlHandle::ClientSize() const {
  const QtControl* control = alive();
  return control != nullptr ? control->ClientSize() : Size{};
}

void QtControlHandle::SetLayoutRtl(bool rightToLeft) {
  if (QtControl* control = alive())
    control->SetLayoutRtl(rightToLeft);
}

bool QtControlHandle::LayoutRtl() const {
  const QtControl* control = alive();
  return control != nullptr && control->LayoutRtl();
}

// A control reports no child windows, whether it is alive or not.
std::vector<HostWindow*> QtControlHandle::Children() const {
  return {};
}

bool QtControlHandle::IsVisible() const {
  const QtControl* control = alive();
  return control != nullptr && control->IsVisible();
}

void QtControlHandle::Invalidate(Erase erase) {
  if (QtControl* control = alive())
    control->Invalidate(erase);
}

// Null once the control is gone, so the caller has to check before drawing or measuring.
std::unique_ptr<Surface> QtControlHandle::GetSurface() {
  QtControl* control = alive();
  return control != nullptr ? control->GetSurface() : nullptr;
}

}  // namespace orlix
