#include "platform/qt/qt_dialog_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/qt/qt_bench_paint.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_surface.h"
#include "platform/qt/qt_window_icon.h"
#include "platform/qt/qt_window_title.h"

namespace orlix {

namespace {

// Caption, window menu, close and minimise buttons; no maximise button. A
// normal window rather than a dialog, so that window managers offer
// minimising.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
// A template dialog: caption, window menu and close button only.
constexpr Qt::WindowFlags kTemplateFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint;

QSize ToQSize(Size size) {
  return QSize(std::max(size.width, 0), std::max(size.height, 0));
}

}  // namespace

QtDialogWindow::QtDialogWindow(WindowClient& client, const DialogSpec& spec,
                               const Resources& resources)
    // A dialog opened while another runs belongs to that one, which gets no
    // input until it closes.
    : QDialog(QApplication::activeModalWidget(),
              IsTemplateDialog(spec) ? kTemplateFlags : kWindowFlags),
      client_(client),
      resources_(resources),
      keyFilter_(*this),
      templateDialog_(IsTemplateDialog(spec)),
      benchmarkQuitPending_(!templateDialog_ &&
                            qEnvironmentVariableIsSet("ORLIX_BENCH_QUIT_AFTER_PAINT")),
      accessibleItems_(*this, *this, client) {
  AcquireAccessibleFactory(*this);
  ShowCaptionExactly(*this);
  setWindowTitle(QString::fromStdString(spec.caption));
  // The drawings cover the whole client area; nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  if (templateDialog_)
    BuildTemplate(spec);
  else
    setFixedSize(ToQSize(spec.clientSize));
  RestartDrawings();
}

QtDialogWindow::~QtDialogWindow() {
  // The controls go first, while they may still ask this window anything.
  for (Child& child : children_) {
    const std::unique_ptr<QWidget> doomed(child.widget.data());
  }
  ReleaseAccessibleFactory();
}

std::int32_t QtDialogWindow::Run() {
  const bool focusFirstControl = client_.OnInitDialog(*this);
  // Ended during set-up: the window is never shown.
  if (earlyResult_)
    return *earlyResult_;
  if (focusFirstControl)
    FocusFirstControl();
  if (!testAttribute(Qt::WA_Moved)) {
    if (const QWidget* owner = parentWidget())
      CentreOnOwner(*owner->window());
    else
      CentreOnScreen();
  }
  running_ = true;
  qApp->installEventFilter(&keyFilter_);
  const int result = exec();
  qApp->removeEventFilter(&keyFilter_);
  running_ = false;
  // As on Windows, the window it ran over takes the keys again; window
  // systems need not give it the focus back by themselves.
  if (QWidget* owner = parentWidget(); owner != nullptr && owner->window()->isVisible())
    owner->window()->activateWindow();
  return result;
}

void QtDialogWindow::FocusFirstControl() {
  for (const Child& child : children_) {
    QWidget* widget = child.widget.data();
    if (widget != nullptr && !widget->isHidden() && widget->isEnabled() &&
        (widget->focusPolicy() & Qt::TabFocus) != 0) {
      widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void QtDialogWindow::CentreOnOwner(const QWidget& owner) {
  const QRect over = owner.frameGeometry();
  // The frame is unknown before showing; the owner's is the best guess.
  const QWindow* ownerWindow = owner.windowHandle();
  const QSize outer =
      size().grownBy(ownerWindow != nullptr ? ownerWindow->frameMargins() : QMargins());
  int left = over.x() + (over.width() - outer.width()) / 2;
  int top = over.y() + (over.height() - outer.height()) / 2;
  if (const QScreen* display = owner.screen()) {
    const QRect area = display->availableGeometry();
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  }
  move(left, top);
}

void QtDialogWindow::CentreOnScreen() {
  const QScreen* display = screen();
  if (display == nullptr)
    return;
  // QDialog guesses the frame; the outer size asked for is the real one.
  const QSize outer = requestedOuter_.value_or(size());
  const QRect area = display->availableGeometry();
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}

std::string QtDialogWindow::Text() const {
  return windowTitle().toStdString();
}

void QtDialogWindow::SetText(std::string_view text) {
  setWindowTitle(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QtDialogWindow::SetFont(const Font* font, Redraw redraw) {
  font_ = font;
  if (redraw == Redraw::Yes)
    update();
}

Rect QtDialogWindow::RectInParent() const {
  const QRect frame = frameGeometry();
  return Rect{frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
}

void QtDialogWindow::Move(Rect rect, Redraw redraw) {
  const std::int64_t width = std::int64_t{rect.right} - rect.left;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
  constexpr std::int64_t kLargest = QWIDGETSIZE_MAX;
  requestedOuter_ = QSize(static_cast<int>(std::clamp<std::int64_t>(width, 0, kLargest)),
                          static_cast<int>(std::clamp<std::int64_t>(height, 0, kLargest)));
  // Keeping the place leaves the window to be centred when it is shown.
  if (QPoint(rect.left, rect.top) != pos())
    move(rect.left, rect.top);
  ApplyFrame();
  if (redraw == Redraw::Yes)
    update();
}

Size QtDialogWindow::ClientSize() const {
  return Size{width(), height()};
}

void QtDialogWindow::SetLayoutRtl(bool rightToLeft) {
  rightToLeft_ = rightToLeft;
  // Qt's own direction for what the dialog draws itself; each item
  // switches on its own, as on Windows.
  if (templateDialog_)
    setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // As on Windows, the children stay where they are on screen.
  for (const Child& child : children_) {
    if (!child.widget.isNull())
      child.control->KeepPlaceAfterParentDirection();
  }
}

std::vector<HostWindow*> QtDialogWindow::Children() const {
  std::vector<HostWindow*> children;
  for (const Child& child : children_) {
    if (!child.widget.isNull())
      children.push_back(child.control);
  }
  return children;
}

bool QtDialogWindow::IsVisible() const {
  return isVisible();
}

void QtDialogWindow::Invalidate(Erase erase) {
  paintPending_ = true;
  erasePending_ = erasePending_ || erase == Erase::Yes;
  update();
}

std::unique_ptr<Surface> QtDialogWindow::GetSurface() {
  return DrawingSurface();
}

std::unique_ptr<Surface> QtDialogWindow::DrawingSurface() {
  QtSurfaceTarget target;
  target.drawings = &drawings_;
  target.drawingsOwner = this;
  target.drawingsRatio = drawingsRatio_;
  target.logicalWidth = width();
  target.mirrored = rightToLeft_;
  target.defaultFont = QApplication::font();
  target.dpiY = ScreenDpiY();
  // What was drawn reaches the screen with the next paint; a paint event
  // shows the drawings anyway once the client is done.
  QPointer<QtDialogWindow> self(this);
  target.onRelease = [self] {
    if (!self.isNull() && !self->inPaintEvent_)
      self->update();
  };
  return std::make_unique<QtSurface>(std::move(target));
}

void QtDialogWindow::SetIcon(std::uint16_t iconId) {
  // On X11 the window manager reads the icon when it maps the window: the
  // property made at build time is written then, and decoding the sizes
  // waits until the window shows its content.
  if (!isVisible() && WindowIconPropertyHolds(iconId)) {
    iconAfterPaint_ = iconId;
    return;
  }
  iconAfterPaint_.reset();
  ApplyIcon(iconId);
}

void QtDialogWindow::ApplyIcon(std::uint16_t iconId) {
  // An icon that does not load leaves the one the window has.
  if (const QIcon icon = MakeIcon(iconId); !icon.isNull())
    setWindowIcon(icon);
}

QIcon QtDialogWindow::MakeIcon(std::uint16_t iconId) const {
  // Every size the program has, so the desktop never scales a small one up.
  QIcon icon;
  const QDir sizes(QStringLiteral(":/orlix/ICONSET/%1").arg(iconId));
  for (const QString& size : sizes.entryList(QDir::Files)) {
    // Read as the pictures are: QIcon's own reading probes the image
    // plugins and runs libpng for each size.
    QFile file(sizes.filePath(size));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::optional<PictureData> picture =
        resources_.Decode({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size())});
    if (!picture)
      continue;
    const bool alpha = picture->bitsPerPixel == 32;
    const QImage view(picture->bits.data(), picture->width, picture->height, picture->stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // In the format Qt's reader gives, so the pixmap is made as before.
    icon.addPixmap(QPixmap::fromImage(
        view.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32)));
  }
  if (icon.isNull()) {
    const std::optional<std::span<const std::uint8_t>> bytes =
        resources_.Find(ResourceType::Icon, iconId);
    QPixmap pixmap;
    if (bytes && pixmap.loadFromData(bytes->data(), static_cast<uint>(bytes->size())))
      icon = QIcon(pixmap);
  }
  return icon;
}

bool QtDialogWindow::IsMinimised() const {
  return (windowState() & Qt::WindowMinimized) != 0;
}

void QtDialogWindow::RunDefaultPaintCycle() {
  // Beginning a paint cycle validates the window, as on Windows.
  paintPending_ = false;
  if (erasePending_ && !inErase_) {
    erasePending_ = false;
    inErase_ = true;
    {
      const std::unique_ptr<Surface> surface = DrawingSurface();
      client_.OnEraseBackground(*surface);
    }
    inErase_ = false;
  }
  if (!inPaintEvent_)
    update();
}

std::unique_ptr<HostWindow> QtDialogWindow::CreateControl(const ControlSpec& spec,
                                                          ControlDrawer* drawer) {
  QWidget* widget = nullptr;
  QtControl* control = nullptr;
  // The dialog owns the widget as its Qt parent; the handle may delete it
  // earlier.
  if (spec.kind == ControlKind::Button) {
    auto button = std::make_unique<QtButtonControl>(*this, *this, spec, drawer);
    control = button.get();
    widget = button.release();
  } else {
    auto box = std::make_unique<QtStaticControl>(*this, *this, spec);
    control = box.get();
    widget = box.release();
  }
  children_.push_back(Child{widget, control});
  return std::make_unique<QtControlHandle>(widget, control);
}

void QtDialogWindow::EndDialog(std::int32_t result) {
  if (!running_) {
    earlyResult_ = result;
    return;
  }
  done(result);
}

PictureData QtDialogWindow::Snapshot() {
  const QImage shown = grab().toImage().convertToFormat(QImage::Format_RGB888);
  PictureData picture;
  if (shown.isNull())
    return picture;
  picture.width = shown.width();
  picture.height = shown.height();
  picture.bitsPerPixel = 24;
  picture.stride = picture.width * 3;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.stride);
  picture.bits.resize(rowBytes * static_cast<std::size_t>(picture.height));
  for (int row = 0; row < picture.height; ++row)
    std::memcpy(picture.bits.data() + static_cast<std::size_t>(row) * rowBytes,
                shown.constScanLine(row), rowBytes);
  return picture;
}

void QtDialogWindow::SetAccessibleItems(std::vector<AccessibleItem> items, std::int32_t focused) {
  accessibleItems_.Set(std::move(items), focused);
}

void QtDialogWindow::SetAccessibleFocus(std::int32_t focused) {
  accessibleItems_.SetFocus(focused);
}

void QtDialogWindow::SetAccessibleHeading(std::string_view text, Rect rect) {
  accessibleItems_.SetHeading(text, rect);
}

void QtDialogWindow::SetAccessibleListName(std::string_view name) {
  accessibleItems_.SetListName(name);
}

std::optional<ControlColours> QtDialogWindow::StaticColours() {
  return client_.OnCtlColor(ControlKind::Static);
}

void QtDialogWindow::ControlCommand(std::int32_t controlId) {
  client_.OnCommand(controlId);
}

void QtDialogWindow::reject() {
  done(kDialogCancel);
}

bool QtDialogWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
      // Before Qt gives a control the focus, which the published item
      // holds for assistive technologies.
      accessibleItems_.Activated();
      QueueFrameCheck();
      break;
    case QEvent::PlatformSurface:
      QueueFrameCheck();
      break;
    default:
      break;
  }
  return QDialog::event(event);
}

void QtDialogWindow::showEvent(QShowEvent* event) {
  // Qt has made the native window and maps it after this event.
  if (iconAfterPaint_)
    WriteWindowIconProperty(*this, *iconAfterPaint_);
  QDialog::showEvent(event);
  ApplyFrame();
  // Window managers tell the frame only after they have framed the window.
  QueueFrameCheck();
}

void QtDialogWindow::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (inPaintEvent_) {
    drawings_.DrawOn(painter);
    return;
  }
  inPaintEvent_ = true;
  if (drawingsRatio_ != devicePixelRatioF() || drawingsSize_ != size())
    RestartDrawings();
  if (paintPending_) {
    paintPending_ = false;
    client_.OnPaint();
  }
  drawings_.DrawOn(painter);
  inPaintEvent_ = false;
  // Benchmarks only: the queued end runs once this paint, children
  // included, has reached the screen.
  if (benchmarkQuitPending_) {
    benchmarkQuitPending_ = false;
    QTimer::singleShot(0, this, [this] {
      ReportBenchmarkPaint();
      done(kDialogCancel);
    });
  }
  // Qt writes the same property again, with the icon its other windows,
  // message boxes among them, take from this one.
  if (iconAfterPaint_) {
    QTimer::singleShot(0, this, [this, iconId = *iconAfterPaint_] {
      if (iconAfterPaint_ == iconId) {
        iconAfterPaint_.reset();
        ApplyIcon(iconId);
      }
    });
  }
}

void QtDialogWindow::SetClientSize(QSize size) {
  setFixedSize(size);
  RestartDrawings();
  for (const Child& child : children_) {
    if (!child.widget.isNull())
      child.control->PlaceAfterParentWidth();
  }
  update();
}

void QtDialogWindow::ApplyFrame() {
  if (!requestedOuter_)
    return;
  // Before the window manager has framed the window, its frame is unknown
  // and the client area takes the whole size.
  const QWindow* window = windowHandle();
  const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
  const QSize client(std::max(requestedOuter_->width() - frame.left() - frame.right(), 0),
                     std::max(requestedOuter_->height() - frame.top() - frame.bottom(), 0));
  if (client != size() || minimumSize() != maximumSize())
    SetClientSize(client);
}

void QtDialogWindow::QueueFrameCheck() {
  if (frameCheckQueued_)
    return;
  frameCheckQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    frameCheckQueued_ = false;
    ApplyFrame();
  });
}

void QtDialogWindow::RestartDrawings() {
  drawingsRatio_ = devicePixelRatioF();
  drawingsSize_ = size();
  drawings_.Clear();
  if (!drawingsSize_.isEmpty()) {
    const QRect whole(QPoint(0, 0), drawingsSize_);
    const QColor background = palette().color(QPalette::Window);
    drawings_.Add(QtDrawing{whole, true, [whole, background](QPainter& painter) {
                              painter.setCompositionMode(QPainter::CompositionMode_Source);
                              painter.fillRect(whole, background);
                            }});
  }
  // A new size is a new window for the client: all of it needs painting.
  paintPending_ = true;
  erasePending_ = true;
}

}  // namespace orlix
