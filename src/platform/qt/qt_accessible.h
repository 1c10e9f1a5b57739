#pragma once

#include <QAccessible>
#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host_window.h"
#include "platform/qt/qt_controls.h"
#include "platform/window_client.h"

// What assistive technologies (AT-SPI on Linux) see of the Qt host's
// dialogs. A launcher window paints its title and category buttons itself;
// its client publishes them, and the window's accessible object shows the
// title as a label and the buttons as the items of a list (so that a screen
// reader tells "2 of 5") named after what they belong to, before its real
// child widgets. While the client
// publishes a focus, the keys act on that item whichever control has Qt's
// focus, so it alone is the accessible focus: Qt's own focus events within
// the window are held back, and the item's focus is told when the window
// becomes active and whenever it moves. A press on an item reaches the
// client once the event loop runs again, as it may run a dialog. The static
// text box shows as static text named without surrounding blanks; the push
// button as a button, with the key that presses it when the core names one.
namespace orlix {

// The items a dialog window published, with their accessible objects.
class QtAccessibleItems final : public QObject {
 public:
  QtAccessibleItems(QWidget& dialog, QtControlParent& geometry, WindowClient& client);
  ~QtAccessibleItems() override;
  QtAccessibleItems(const QtAccessibleItems&) = delete;
  QtAccessibleItems& operator=(const QtAccessibleItems&) = delete;

  // Tells assistive technologies what changed: the list, the focus.
  void Set(std::vector<AccessibleItem> items, std::int32_t focused);
  // The focus alone, among the items set last.
  void SetFocus(std::int32_t focused);
  void SetHeading(std::string_view text, Rect rect);
  void SetListName(std::string_view name);
  // The dialog became the active window.
  void Activated();

  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  // Null outside the list.
  [[nodiscard]] const AccessibleItem* At(int index) const;
  [[nodiscard]] int Focused() const { return focused_; }
  // The published focus is the accessible focus: the dialog has the keys.
  [[nodiscard]] bool HoldsFocus() const;
  [[nodiscard]] const QString& Heading() const { return heading_; }
  [[nodiscard]] const QString& ListName() const { return listName_; }
  [[nodiscard]] QWidget& dialog() const { return dialog_; }
  // Where the item is on screen, mirrored in a right-to-left window.
  [[nodiscard]] QRect ScreenRect(int index) const;
  [[nodiscard]] QRect HeadingRect() const;
  // Around all items.
  [[nodiscard]] QRect ListRect() const;
  // Not wholly inside the client area: the window cuts it off.
  [[nodiscard]] bool CutOff(int index) const;
  void Press(int index);

  // The item's accessible object, made on first use; null outside the list.
  [[nodiscard]] QAccessibleInterface* Interface(int index);
  // -1 for an object that is none of the items'.
  [[nodiscard]] int IndexOf(const QAccessibleInterface* item) const;
  // Null while there is no item, or no heading.
  [[nodiscard]] QAccessibleInterface* List();
  [[nodiscard]] QAccessibleInterface* HeadingLabel();

 private:
  void DropInterfaces();
  [[nodiscard]] QRect OnScreen(const Rect& logical) const;
  void AnnounceFocus();
  void AnnounceSelection(int index);

  QWidget& dialog_;
  QtControlParent& geometry_;
  WindowClient& client_;
  std::vector<AccessibleItem> items_;
  int focused_ = -1;
  QString heading_;
  QString listName_;
  Rect headingRect_;
  // Registered with Qt's accessibility cache, which owns them until dropped.
  std::vector<QAccessible::Id> interfaces_;
  QAccessible::Id list_ = 0;
  QAccessible::Id headingLabel_ = 0;
};

// Qt asks the host for its dialogs' accessible objects while any dialog
// lives. `dialog` may already have an object of Qt's own, which this
// replaces.
void AcquireAccessibleFactory(QWidget& dialog);
void ReleaseAccessibleFactory();
// Qt makes a widget's accessible object as soon as the widget tells of a
// change, even while it is being built and looks like a plain widget; once
// it is whole, this lets the host make the right one.
void RenewAccessibleObject(QWidget& widget);

}  // namespace orlix
