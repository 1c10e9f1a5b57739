#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "platform/raise_channel.h"

class QSocketNotifier;
class QWidget;

// Answers the raise requests that later starts of the launcher send to the
// claimed single-instance marker, on the GUI thread and without ever
// blocking it: it waits on the marker's raise channel with a notifier and
// takes what arrived whenever it wakes. A request is carried out only when
// its title equals the outermost open window's (the launcher window or the
// startup message box): its startup token goes into the environment, where
// the window system looks for it, and the window and any modal dialog above
// it are restored and raised. Everything else is dropped without a word.
namespace orlix {

class QtRaiseServer final : public QObject {
 public:
  // The host's open windows (dialogs, the message box), outermost first.
  using OpenWindows = std::function<std::vector<QWidget*>()>;

  // `channel` must outlive the server.
  QtRaiseServer(RaiseChannel& channel, OpenWindows openWindows);
  ~QtRaiseServer() override;
  QtRaiseServer(const QtRaiseServer&) = delete;
  QtRaiseServer& operator=(const QtRaiseServer&) = delete;

 private:
  void Answer(const RaiseRequest& request);

  RaiseChannel& channel_;
  OpenWindows openWindows_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orlix
