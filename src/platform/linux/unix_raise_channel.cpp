#include "platform/linux/unix_raise_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace orlix {

namespace {

// A request is a few hundred bytes sent at once; a peer that takes longer is
// stuck or hostile.
constexpr std::int64_t kConnectionDeadlineNs = 1'000'000'000;
// A flood of connections costs at most this many descriptors at a time.
constexpr std::size_t kMostConnections = 8;
// Accepts per wake-up, so that a flood can't hold the window system's
// thread; the rest wake it again.
constexpr int kAcceptsPerWakeUp = 16;

std::int64_t MonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool Watch(int ready, int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  return ::epoll_ctl(ready, EPOLL_CTL_ADD, fd, &event) == 0;
}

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
  const std::string_view variable = fields[2];
  const std::string_view token = fields[3];
  const bool knownVariable = variable == kActivationTokenVariable || variable == kStartupIdVariable;
  if (!knownVariable && !(variable.empty() && token.empty()))
    return std::nullopt;
  return RaiseRequest{std::string(fields[1]), std::string(variable), std::string(token)};
}

}  // namespace

UnixRaiseChannel::UnixRaiseChannel(UniqueFd listening) : listening_(std::move(listening)) {
  // A peer that gives up between the wake-up and the accept must not block.
  const int flags = ::fcntl(listening_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(listening_.get(), F_SETFL, flags | O_NONBLOCK) != 0)
    return;
  UniqueFd ready(::epoll_create1(EPOLL_CLOEXEC));
  UniqueFd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!ready.valid() || !timer.valid() || !Watch(ready.get(), listening_.get()) ||
      !Watch(ready.get(), timer.get()))
    return;
  ready_ = std::move(ready);
  timer_ = std::move(timer);
}

UnixRaiseChannel::~UnixRaiseChannel() = default;

std::intptr_t UnixRaiseChannel::WaitHandle() const {
  return ready_.get();
}

std::vector<RaiseRequest> UnixRaiseChannel::TakeArrived() {
  std::vector<RaiseRequest> arrived;
  if (!ready_.valid())
    return arrived;
  std::uint64_t expirations = 0;
  while (::read(timer_.get(), &expirations, sizeof(expirations)) < 0 && errno == EINTR) {
  }
  const std::int64_t now = MonotonicNow();
  AcceptPending(now);
  for (Connection& connection : connections_) {
    Read(connection, arrived);
    // What it sent so far counts for nothing.
    if (!connection.finished && now >= connection.deadline)
      connection.finished = true;
  }
  // Closing a descriptor takes it out of the epoll set too.
  std::erase_if(connections_, [](const Connection& connection) { return connection.finished; });
  ArmTimer();
  return arrived;
}

void UnixRaiseChannel::AcceptPending(std::int64_t now) {
  for (int i = 0; i < kAcceptsPerWakeUp; ++i) {
    UniqueFd fd(::accept4(listening_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.valid()) {
      if (errno == EINTR)
        continue;
      return;
    }
    ucred peer{};
    socklen_t length = sizeof(peer);
    const bool sameUser = ::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                          length == sizeof(peer) && peer.uid == ::geteuid();
    if (!sameUser || connections_.size() >= kMostConnections || !Watch(ready_.get(), fd.get()))
      continue;
    connections_.push_back(Connection{std::move(fd), {}, now + kConnectionDeadlineNs, false});
  }
}

void UnixRaiseChannel::Read(Connection& connection, std::vector<RaiseRequest>& arrived) {
  if (connection.finished)
    return;
  // One byte more than a request may hold shows an overlong one.
  std::array<char, kRaiseRequestLimit + 1> chunk{};
  for (;;) {
    const std::size_t room = chunk.size() - connection.received.size();
    const ssize_t got = ::recv(connection.fd.get(), chunk.data(), room, MSG_DONTWAIT);
    if (got > 0) {
      connection.received.append(chunk.data(), static_cast<std::size_t>(got));
      if (connection.received.size() > kRaiseRequestLimit) {
        connection.finished = true;
        return;
      }
      continue;
    }
    if (got == 0) {
      connection.finished = true;
      if (std::optional<RaiseRequest> request = ParseRequest(connection.received))
        arrived.push_back(std::move(*request));
      return;
    }
    if (errno == EINTR)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      connection.finished = true;
    return;
  }
}

// Wakes the waiter when the first open connection's time runs out.
void UnixRaiseChannel::ArmTimer() {
  itimerspec when{};
  if (!connections_.empty()) {
    const std::int64_t first = std::min_element(connections_.begin(), connections_.end(),
                                                [](const Connection& a, const Connection& b) {
                                                  return a.deadline < b.deadline;
                                                })
                                   ->deadline;
    when.it_value.tv_sec = static_cast<time_t>(first / 1'000'000'000);
    when.it_value.tv_nsec = static_cast<long>(first % 1'000'000'000);
  }
  // All zero disarms it.
  ::timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

}  // namespace orlix
