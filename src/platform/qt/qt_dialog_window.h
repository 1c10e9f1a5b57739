#pragma once

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "platform/dialog_spec.h"
#include "platform/host_window.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_surface.h"
#include "platform/qt/qt_template.h"
#include "platform/resources.h"
#include "platform/window_client.h"

// A dialog window of the Qt host: a fixed-size top-level window with
// caption, close and minimise buttons, whose client area keeps what the
// core's client drew (its drawings, drawn again on each paint), so what is
// left undrawn keeps its pixels. Paints as Windows does: a paint request
// calls the client's paint handler, whose default paint cycle erases first
// when the window was invalidated with erasing. Mirrors drawing, child
// placement and pointer input in right-to-left layout. Hands every key
// press to the client before any control sees it, and shows the window
// menu's items in a context menu (right button, Menu key, Shift+F10).
// A dialog with a template is sized in dialog units and made of standard
// widgets (qt_template.h); Enter presses its default button. A dialog run
// while another runs is modal over it and centred on it.
// Shows its client's painted buttons to assistive technologies
// (qt_accessible.h).
// Lacks: a drag icon and a painted minimised icon (the window manager
// draws the window icon), and a window manager's own window menu.
namespace orlix {

class QtDialogWindow final : public QDialog, public DialogWindow, public QtControlParent {
 public:
  QtDialogWindow(WindowClient& client, const DialogSpec& spec, const Resources& resources);
  ~QtDialogWindow() override;

  // The client's set-up, then the modal run; gives the result it ended with.
  std::int32_t Run();

  // HostWindow
  [[nodiscard]] std::string Text() const override;
  void SetText(std::string_view text) override;
  void SetFont(const Font* font, Redraw redraw) override;
  [[nodiscard]] const Font* CurrentFont() const override { return font_; }
  [[nodiscard]] Rect RectInParent() const override;
  void Move(Rect rect, Redraw redraw) override;
  [[nodiscard]] Size ClientSize() const override;
  void SetLayoutRtl(bool rightToLeft) override;
  [[nodiscard]] bool LayoutRtl() const override { return rightToLeft_; }
  [[nodiscard]] std::vector<HostWindow*> Children() const override;
  [[nodiscard]] bool IsVisible() const override;
  void Invalidate(Erase erase) override;
  [[nodiscard]] std::unique_ptr<Surface> GetSurface() override;

  // DialogWindow
  void SetIcon(std::uint16_t iconId) override;
  [[nodiscard]] bool HasSystemMenu() const override { return true; }
  void AppendMenuSeparator() override;
  void AppendMenuItem(std::uint32_t command, std::string_view text) override;
  [[nodiscard]] bool IsMinimised() const override;
  void RunDefaultPaintCycle() override;
  [[nodiscard]] std::unique_ptr<HostWindow> CreateControl(const ControlSpec& spec,
                                                          ControlDrawer* drawer) override;
  void EndDialog(std::int32_t result) override;
  [[nodiscard]] HostWindow* Item(std::int32_t id) override;
  [[nodiscard]] HostListBox* ListBox(std::int32_t id) override;
  [[nodiscard]] PictureData Snapshot() override;
  void SetAccessibleItems(std::vector<AccessibleItem> items, std::int32_t focused) override;
  void SetAccessibleFocus(std::int32_t focused) override;
  void SetAccessibleHeading(std::string_view text, Rect rect) override;
  void SetAccessibleListName(std::string_view name) override;

  // What the client published for assistive technologies.
  [[nodiscard]] QtAccessibleItems& AccessibleItems() { return accessibleItems_; }

  // QtControlParent
  [[nodiscard]] std::int32_t ClientWidth() const override { return width(); }
  [[nodiscard]] bool MirrorsChildren() const override { return rightToLeft_; }
  [[nodiscard]] std::optional<ControlColours> StaticColours() override;
  void ControlCommand(std::int32_t controlId) override;
  void ShowContextMenu(QPoint globalPosition) override;

  // Escape and the close button end the run with the Cancel result.
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Sees every key press of the application while the dialog runs.
  class KeyFilter final : public QObject {
   public:
    explicit KeyFilter(QtDialogWindow& window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    QtDialogWindow& window_;
  };

  struct Child {
    QPointer<QWidget> widget;
    QtControl* control = nullptr;
    // Null for a control made with CreateControl.
    QtTemplateItem* item = nullptr;
  };

  struct MenuEntry {
    bool separator = false;
    std::uint32_t command = 0;
    QString text;
  };

  bool FilterKeyPress(QObject* watched, QKeyEvent* key);
  [[nodiscard]] Point Logical(QPointF physical) const;
  void SetClientSize(QSize size);
  // The client size that makes the outer size the one asked for, once the
  // window manager tells its frame.
  void ApplyFrame();
  void QueueFrameCheck();
  void RestartDrawings();
  void FocusFirstControl();
  // On the work area of its screen, as Windows places a dialog.
  void CentreOnScreen();
  // On the window it runs over, kept on that window's work area.
  void CentreOnOwner(const QWidget& owner);
  void BuildTemplate(const DialogSpec& spec);
  [[nodiscard]] QtTemplateItem* TemplateItemOf(std::int32_t id) const;
  void PressDefaultButton();
  [[nodiscard]] std::unique_ptr<Surface> DrawingSurface();
  [[nodiscard]] QIcon MakeIcon(std::uint16_t iconId) const;
  void ApplyIcon(std::uint16_t iconId);

  WindowClient& client_;
  const Resources& resources_;
  KeyFilter keyFilter_;
  // The client area's content, drawn again on each paint: the backing
  // store is the window's only image. Restarted with the window's size
  // and device pixel ratio.
  QtDrawings drawings_;
  QSize drawingsSize_;
  qreal drawingsRatio_ = 0;
  bool paintPending_ = true;
  bool erasePending_ = true;
  bool inPaintEvent_ = false;
  bool inErase_ = false;
  bool rightToLeft_ = false;
  bool templateDialog_ = false;
  // ORLIX_BENCH_QUIT_AFTER_PAINT: benchmarks end the run after the first
  // paint. Read once, not at every paint.
  bool benchmarkQuitPending_ = false;
  bool running_ = false;
  bool frameCheckQueued_ = false;
  const Font* font_ = nullptr;
  std::optional<QSize> requestedOuter_;
  std::optional<std::int32_t> earlyResult_;
  // The icon whose window property is written when the window is mapped;
  // Qt's own icon for it is made after the first paint.
  std::optional<std::uint16_t> iconAfterPaint_;
  std::optional<std::int32_t> defaultButtonId_;
  std::vector<Child> children_;
  std::vector<MenuEntry> menu_;
  QtAccessibleItems accessibleItems_;
};

}  // namespace orlix
