// Input of the Qt host's dialog windows: the pointer in logical
// coordinates, every key press offered to the client first as a Windows
// virtual-key code, and the window menu as a context menu.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

#include "platform/qt/qt_dialog_window.h"

namespace orlix {

namespace {

// Windows virtual-key codes of the keys that have one under the same
// meaning. Other keys (punctuation, for one) give 0: Qt codes some of them
// with numbers that are other keys' virtual-key codes ("(" is 0x28, the
// code of the Down arrow).
std::int32_t VirtualKeyOf(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyReturn;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    case Qt::Key_Pause:
      return 0x13;
    case Qt::Key_CapsLock:
      return 0x14;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return kKeySpace;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Menu:
      return 0x5D;
    default:
      return 0;
  }
}

// Windows gives these as system keys, which never reach the key-down
// handling of a dialog nor its controls: F10, Alt itself and any key with
// Alt held, unless Ctrl is held too (as AltGr is).
bool IsSystemKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  return key.key() == Qt::Key_F10 || key.key() == Qt::Key_Alt ||
         ((modifiers & Qt::AltModifier) != 0 && (modifiers & Qt::ControlModifier) == 0);
}

}  // namespace

bool QtDialogWindow::KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  return window_.FilterKeyPress(watched, static_cast<QKeyEvent*>(event));
}

bool QtDialogWindow::FilterKeyPress(QObject* watched, QKeyEvent* key) {
  // A key press reaches the focus widget first and then, while ignored, its
  // parents; the client sees it once, at the first of them.
  QWidget* first = focusWidget() != nullptr ? focusWidget() : this;
  if (!running_ || watched != first)
    return false;
  if (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier) != 0) {
    ShowContextMenu(first->mapToGlobal(first->rect().center()));
    return true;
  }
  if (IsSystemKey(*key)) {
    // Qt's controls would take Alt+Space or Alt+Return as the plain key and
    // press a button. Alt alone and F10 go on: Qt does nothing with them.
    return key->key() != Qt::Key_Alt && key->key() != Qt::Key_F10;
  }
  return client_.PreTranslateKeyDown(VirtualKeyOf(key->key()));
}

Point QtDialogWindow::Logical(QPointF physical) const {
  const int x = static_cast<int>(std::floor(physical.x()));
  const int y = static_cast<int>(std::floor(physical.y()));
  return rightToLeft_ ? Point{width() - 1 - x, y} : Point{x, y};
}

void QtDialogWindow::mouseMoveEvent(QMouseEvent* event) {
  client_.OnMouseMove(Logical(event->position()));
}

void QtDialogWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    client_.OnLButtonDown(Logical(event->position()));
}

void QtDialogWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is no second button-down (Qt's
  // default would make it one): a double click opens one manual.
  event->accept();
}

void QtDialogWindow::contextMenuEvent(QContextMenuEvent* event) {
  ShowContextMenu(event->globalPos());
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event) {
  // Here only when neither the client nor the focused control took it; a
  // focused push button takes Enter itself.
  const bool enter =
      (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier) ||
      (event->key() == Qt::Key_Enter && (event->modifiers() & ~Qt::KeypadModifier) == 0);
  if (templateDialog_ && enter) {
    event->accept();
    PressDefaultButton();
    return;
  }
  QDialog::keyPressEvent(event);
}

void QtDialogWindow::AppendMenuSeparator() {
  menu_.push_back(MenuEntry{true, 0, {}});
}

void QtDialogWindow::AppendMenuItem(std::uint32_t command, std::string_view text) {
  menu_.push_back(MenuEntry{false, command,
                            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))});
}

void QtDialogWindow::ShowContextMenu(QPoint globalPosition) {
  if (menu_.empty())
    return;
  QMenu menu(this);
  // The window menu's items follow the window's own; here they stand alone.
  menu.setSeparatorsCollapsible(true);
  if (rightToLeft_)
    menu.setLayoutDirection(Qt::RightToLeft);
  for (const MenuEntry& entry : menu_) {
    if (entry.separator) {
      menu.addSeparator();
    } else {
      QAction* action = menu.addAction(entry.text);
      action->setData(QVariant::fromValue(entry.command));
    }
  }
  // The command runs once the menu is closed, as it may run a dialog.
  const QAction* chosen = menu.exec(globalPosition);
  if (chosen != nullptr && !chosen->isSeparator())
    client_.OnSysCommand(chosen->data().value<std::uint32_t>());
}

}  // namespace orlix
