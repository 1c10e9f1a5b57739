#include "platform/qt/qt_window_title.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace orlix {

namespace {

void WriteEmptyTitle(const QWidget& window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Not before Qt made the window: asking for its id would make it.
  const WId id = window.internalWinId();
  if (x11 == nullptr || id == 0)
    return;
  xcb_connection_t* connection = x11->connection();
  // The application has one connection for its whole life.
  static const xcb_atom_t netWmName = XcbAtom(connection, "_NET_WM_NAME");
  static const xcb_atom_t utf8String = XcbAtom(connection, "UTF8_STRING");
  const auto xcbWindow = static_cast<xcb_window_t>(id);
  if (netWmName != XCB_ATOM_NONE && utf8String != XCB_ATOM_NONE)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcbWindow, netWmName, utf8String, 8, 0,
                        nullptr);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcbWindow, XCB_ATOM_WM_NAME,
                      XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(connection);
}

// Qt writes the title when it makes the native window (before the show
// event) and on each change of the caption (before the change event).
class CaptionWatcher final : public QObject {
 public:
  explicit CaptionWatcher(QWidget& window) : QObject(&window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::WinIdChange:
      case QEvent::WindowTitleChange:
        if (const auto* window = qobject_cast<QWidget*>(watched);
            window != nullptr && window->windowTitle().isEmpty())
          WriteEmptyTitle(*window);
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

xcb_atom_t XcbAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr)
    return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

void ShowCaptionExactly(QWidget& window) {
  window.installEventFilter(new CaptionWatcher(window));
}

}  // namespace orlix
