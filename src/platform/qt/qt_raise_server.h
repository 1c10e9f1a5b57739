#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QSocketNotifier;
class QWidget;

// Answers the raise requests that later starts of the launcher send to the
// claimed single-instance marker, on the GUI thread and without ever
// blocking it: sockets are non-blocking and watched by notifiers, and each
// connection gets about a second to deliver its request. Only a peer of this
// process's user is heard, and only a well-formed request whose title equals
// the outermost open window's (the launcher window or the startup message
// box) is carried out: its startup token goes into the environment, where
// the window system looks for it, and the window and any modal dialog above
// it are restored and raised. Everything else is dropped without a word.
namespace orlix {

class QtRaiseServer final : public QObject {
 public:
  // The host's open windows (dialogs, the message box), outermost first.
  using OpenWindows = std::function<std::vector<QWidget*>()>;

  // Owns `listeningFd` from here on, and closes it with the server.
  QtRaiseServer(int listeningFd, OpenWindows openWindows);
  ~QtRaiseServer() override;
  QtRaiseServer(const QtRaiseServer&) = delete;
  QtRaiseServer& operator=(const QtRaiseServer&) = delete;

 private:
  class Connection;

  void AcceptPending();
  // An empty request: the connection was dropped.
  void Finished(std::string_view request);
  void RemoveFinished();
  void Answer(std::string_view request);

  int listening_;
  OpenWindows openWindows_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<std::unique_ptr<Connection>> connections_;
  bool sweepQueued_ = false;
};

}  // namespace orlix
