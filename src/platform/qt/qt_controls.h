#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/host_window.h"

// The child controls of the Qt host's dialogs: a static text box that paints
// itself in the colours its dialog gives, and a push button that an owner
// (the core's ControlDrawer) paints. Each sits at its logical rectangle,
// mirrored in a right-to-left parent, and mirrors its own drawing when it is
// right-to-left itself. Implements text, font, placement, visibility and
// painting. Lacks: controls of other kinds, disabled faces (nothing
// disables a control) and children of controls.
namespace orlix {

// What a control needs of the dialog it lives in.
class QtControlParent {
 public:
  virtual ~QtControlParent() = default;
  [[nodiscard]] virtual std::int32_t ClientWidth() const = 0;
  [[nodiscard]] virtual bool MirrorsChildren() const = 0;
  [[nodiscard]] virtual std::optional<ControlColours> StaticColours() = 0;
  virtual void ControlCommand(std::int32_t controlId) = 0;
  virtual void ShowContextMenu(QPoint globalPosition) = 0;
};

// The part every control shares; `widget` is the control itself.
class QtControl : public HostWindow {
 public:
  QtControl(QWidget& widget, QtControlParent& parent, const ControlSpec& spec);

  [[nodiscard]] std::string Text() const override { return text_; }
  void SetText(std::string_view text) override;
  void SetFont(const Font* font, Redraw redraw) override;
  [[nodiscard]] const Font* CurrentFont() const override { return font_; }
  [[nodiscard]] Rect RectInParent() const override { return logical_; }
  void Move(Rect rect, Redraw redraw) override;
  [[nodiscard]] Size ClientSize() const override;
  void SetLayoutRtl(bool rightToLeft) override;
  [[nodiscard]] bool LayoutRtl() const override { return rightToLeft_; }
  [[nodiscard]] std::vector<HostWindow*> Children() const override { return {}; }
  [[nodiscard]] bool IsVisible() const override;
  void Invalidate(Erase erase) override;
  // Measuring only (a widget paints in its paint events alone), in the
  // control's font.
  [[nodiscard]] std::unique_ptr<Surface> GetSurface() override;

  // The parent changed its direction: the control stays where it is on
  // screen, so its logical rectangle changes.
  void KeepPlaceAfterParentDirection();
  // The parent changed its width: the logical rectangle stays.
  void PlaceAfterParentWidth();

 protected:
  // Places and shows the control; called once the widget is whole.
  void Start(const ControlSpec& spec);
  [[nodiscard]] QFont DrawingFont() const;
  [[nodiscard]] QtControlParent& owner() const { return parent_; }
  [[nodiscard]] bool border() const { return border_; }

 private:
  QWidget& widget_;
  QtControlParent& parent_;
  std::string text_;
  const Font* font_ = nullptr;
  Rect logical_;
  bool rightToLeft_ = false;
  bool border_ = false;
};

class QtStaticControl final : public QWidget, public QtControl {
 public:
  QtStaticControl(QWidget& parentWidget, QtControlParent& parent, const ControlSpec& spec);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The pointer over the box is the box's, not the dialog's.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool centreVertically_ = false;
};

class QtButtonControl final : public QAbstractButton, public QtControl {
 public:
  QtButtonControl(QWidget& parentWidget, QtControlParent& parent, const ControlSpec& spec,
                  ControlDrawer* drawer);

  // The key that presses it, for assistive technologies.
  [[nodiscard]] const std::string& shortcut() const { return shortcut_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  ControlDrawer* drawer_ = nullptr;
  std::string shortcut_;
};

// The core's handle of a control: the control dies with it or with its
// dialog, whichever comes first; afterwards every call does nothing.
class QtControlHandle final : public HostWindow {
 public:
  QtControlHandle(QWidget* widget, QtControl* control) : widget_(widget), control_(control) {}
  ~QtControlHandle() override;
  QtControlHandle(const QtControlHandle&) = delete;
  QtControlHandle& operator=(const QtControlHandle&) = delete;

  [[nodiscard]] std::string Text() const override;
  void SetText(std::string_view text) override;
  void SetFont(const Font* font, Redraw redraw) override;
  [[nodiscard]] const Font* CurrentFont() const override;
  [[nodiscard]] Rect RectInParent() const override;
  void Move(Rect rect, Redraw redraw) override;
  [[nodiscard]] Size ClientSize() const override;
  void SetLayoutRtl(bool rightToLeft) override;
  [[nodiscard]] bool LayoutRtl() const override;
  [[nodiscard]] std::vector<HostWindow*> Children() const override;
  [[nodiscard]] bool IsVisible() const override;
  void Invalidate(Erase erase) override;
  [[nodiscard]] std::unique_ptr<Surface> GetSurface() override;

 private:
  [[nodiscard]] QtControl* alive() const { return widget_.isNull() ? nullptr : control_; }

  QPointer<QWidget> widget_;
  QtControl* control_;
};

}  // namespace orlix
