#include "platform/qt/qt_raise_server.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <QWidget>
#include <QtGlobal>
#include <utility>

#include "platform/qt/qt_activation.h"

namespace orlix {

namespace {

// Restores and raises the window; a minimised Qt window comes back only with
// all three calls.
void BringForward(QWidget& window) {
  window.showNormal();
  window.raise();
  window.activateWindow();
}

}  // namespace

QtRaiseServer::QtRaiseServer(RaiseChannel& channel, OpenWindows openWindows)
    : channel_(channel), openWindows_(std::move(openWindows)) {
  const std::intptr_t handle = channel_.WaitHandle();
  if (handle < 0)
    return;
  notifier_ =
      std::make_unique<QSocketNotifier>(static_cast<qintptr>(handle), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    for (const RaiseRequest& request : channel_.TakeArrived())
      Answer(request);
  });
}

QtRaiseServer::~QtRaiseServer() = default;

void QtRaiseServer::Answer(const RaiseRequest& request) {
  const std::vector<QWidget*> windows = openWindows_();
  QWidget* outermost = windows.empty() ? nullptr : windows.front();
  if (outermost == nullptr || !outermost->isVisible())
    return;
  const QByteArray title(request.title.data(), static_cast<qsizetype>(request.title.size()));
  if (outermost->windowTitle().toUtf8() != title)
    return;
  // Read by the window system when the window asks to be activated.
  const bool withToken = !request.tokenVariable.empty() && !request.token.empty();
  if (withToken)
    qputenv(request.tokenVariable.c_str(), QByteArray::fromStdString(request.token));
  // Outermost first, so a modal dialog above the window ends on top.
  QWidget* innermost = nullptr;
  for (QWidget* window : windows) {
    if (window != nullptr && window->isVisible()) {
      BringForward(*window);
      innermost = window;
    }
  }
  // Without a token Qt asks a Wayland compositor for nothing, unless it
  // still takes one of our windows for focused; a token of no input event at
  // least gets the window flagged as wanting attention.
  if (!withToken && innermost != nullptr)
    RequestActivationWithoutToken(*innermost);
}

}  // namespace orlix
