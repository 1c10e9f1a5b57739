#include "platform/qt/qt_raise_server.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "platform/linux/unix_instance_marker.h"

namespace orlix {

namespace {

// A request is a few hundred bytes sent at once; a peer that takes longer is
// stuck or hostile.
constexpr int kConnectionDeadlineMs = 1000;
// A flood of connections costs at most this many descriptors at a time.
constexpr std::size_t kMostConnections = 8;
// Accepts per wake-up, so that a flood can't hold the GUI thread.
constexpr int kAcceptsPerWakeUp = 16;

struct RaiseRequest {
  std::string_view title;
  std::string_view variable;
  std::string_view token;
};

// Exactly four NUL-terminated fields, the first the magic; the variable one
// of the two token variables (nothing else may be set in our environment),
// or empty with no token.
std::optional<RaiseRequest> ParseRequest(std::string_view bytes) {
  std::array<std::string_view, 4> fields;
  for (std::string_view& field : fields) {
    const std::size_t end = bytes.find('\0');
    if (end == std::string_view::npos)
      return std::nullopt;
    field = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
  }
  if (!bytes.empty() || fields[0] != kRaiseRequestMagic)
    return std::nullopt;
  const RaiseRequest request{fields[1], fields[2], fields[3]};
  const bool knownVariable =
      request.variable == kActivationTokenVariable || request.variable == kStartupIdVariable;
  if (!knownVariable && !(request.variable.empty() && request.token.empty()))
    return std::nullopt;
  return request;
}

// Restores and raises the window; a minimised Qt window comes back only with
// all three calls.
void BringForward(QWidget& window) {
  window.showNormal();
  window.raise();
  window.activateWindow();
}

}  // namespace

// One accepted peer, read until it closes, sends too much or runs out of
// time.
class QtRaiseServer::Connection {
 public:
  Connection(QtRaiseServer& server, int fd)
      : server_(server), fd_(fd), notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Read(); });
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] { Close({}); });
    deadline_.start(kConnectionDeadlineMs);
  }
  ~Connection() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[nodiscard]] bool finished() const { return fd_ < 0; }

 private:
  void Read() {
    if (finished())
      return;
    // One byte more than a request may hold shows an overlong one.
    std::array<char, kRaiseRequestLimit + 1> chunk{};
    for (;;) {
      const std::size_t room = chunk.size() - received_.size();
      const ssize_t got = ::recv(fd_, chunk.data(), room, MSG_DONTWAIT);
      if (got > 0) {
        received_.append(chunk.data(), static_cast<std::size_t>(got));
        if (received_.size() > kRaiseRequestLimit)
          return Close({});
        continue;
      }
      if (got == 0)
        return Close(received_);
      if (errno == EINTR)
        continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        Close({});
      return;
    }
  }

  // Empty `request`: dropped.
  void Close(std::string_view request) {
    notifier_.setEnabled(false);
    deadline_.stop();
    ::close(std::exchange(fd_, -1));
    server_.Finished(request);
  }

  QtRaiseServer& server_;
  int fd_;
  QSocketNotifier notifier_;
  QTimer deadline_;
  std::string received_;
};

QtRaiseServer::QtRaiseServer(int listeningFd, OpenWindows openWindows)
    : listening_(listeningFd), openWindows_(std::move(openWindows)) {
  if (listening_ < 0)
    return;
  // A peer that gives up between the wake-up and the accept must not block.
  const int flags = ::fcntl(listening_, F_GETFL);
  if (flags < 0 || ::fcntl(listening_, F_SETFL, flags | O_NONBLOCK) != 0)
    return;
  notifier_ = std::make_unique<QSocketNotifier>(listening_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { AcceptPending(); });
}

QtRaiseServer::~QtRaiseServer() {
  connections_.clear();
  notifier_.reset();
  if (listening_ >= 0)
    ::close(listening_);
}

void QtRaiseServer::AcceptPending() {
  for (int i = 0; i < kAcceptsPerWakeUp; ++i) {
    const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    ucred peer{};
    socklen_t length = sizeof(peer);
    const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                          length == sizeof(peer) && peer.uid == ::geteuid();
    if (!sameUser || connections_.size() >= kMostConnections) {
      ::close(fd);
      continue;
    }
    connections_.push_back(std::make_unique<Connection>(*this, fd));
  }
}

void QtRaiseServer::Finished(std::string_view request) {
  // The connection is inside its own handler; it goes once that returns.
  if (!sweepQueued_) {
    sweepQueued_ = true;
    QTimer::singleShot(0, this, [this] { RemoveFinished(); });
  }
  if (!request.empty())
    Answer(request);
}

void QtRaiseServer::RemoveFinished() {
  sweepQueued_ = false;
  std::erase_if(connections_, [](const std::unique_ptr<Connection>& connection) {
    return connection->finished();
  });
}

void QtRaiseServer::Answer(std::string_view bytes) {
  const std::optional<RaiseRequest> request = ParseRequest(bytes);
  if (!request)
    return;
  const std::vector<QWidget*> windows = openWindows_();
  QWidget* outermost = windows.empty() ? nullptr : windows.front();
  if (outermost == nullptr || !outermost->isVisible())
    return;
  const QByteArray title(request->title.data(), static_cast<qsizetype>(request->title.size()));
  if (outermost->windowTitle().toUtf8() != title)
    return;
  // Read by the window system when the window asks to be activated.
  if (!request->variable.empty() && !request->token.empty())
    ::setenv(std::string(request->variable).c_str(), std::string(request->token).c_str(), 1);
  // Outermost first, so a modal dialog above the window ends on top.
  for (QWidget* window : windows) {
    if (window != nullptr && window->isVisible())
      BringForward(*window);
  }
}

}  // namespace orlix
