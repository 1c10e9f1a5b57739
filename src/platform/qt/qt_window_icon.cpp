#include "platform/qt/qt_window_icon.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/qt_window_title.h"

namespace orlix {

bool WindowIconPropertyHolds(std::uint16_t iconId) {
  if (WindowIconProperty(iconId).empty() ||
      QGuiApplication::platformName() != QLatin1String("xcb") ||
      qGuiApp->nativeInterface<QNativeInterface::QX11Application>() == nullptr)
    return false;
  // Elsewhere Qt scales the sizes or keeps fewer colours in its pixmaps.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return qGuiApp->devicePixelRatio() == 1.0 && screen != nullptr && screen->depth() >= 24;
}

void WriteWindowIconProperty(const QWidget& window, std::uint16_t iconId) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Not before Qt made the window: asking for its id would make it.
  const WId id = window.internalWinId();
  const std::span<const std::uint32_t> property = WindowIconProperty(iconId);
  if (x11 == nullptr || id == 0 || property.empty())
    return;
  xcb_connection_t* connection = x11->connection();
  // As Qt does, no icon rather than a request the server refuses.
  if (property.size() > xcb_get_maximum_request_length(connection))
    return;
  static const xcb_atom_t netWmIcon = XcbAtom(connection, "_NET_WM_ICON");
  if (netWmIcon == XCB_ATOM_NONE)
    return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(id), netWmIcon,
                      XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(property.size()),
                      property.data());
}

}  // namespace orlix
