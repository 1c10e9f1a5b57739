#include "platform/linux/unix_instance_marker.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/linux/unique_fd.h"

namespace orlix {

namespace {

// Long enough for the listening side to read the request; more would make a
// start hang on a stuck holder.
constexpr std::chrono::milliseconds kSendDeadline{1000};
constexpr int kBacklog = 8;

struct AbstractAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

// An abstract address counts only the bytes given, so the length is exact
// and the name needs no terminator.
std::optional<AbstractAddress> AddressOf(std::string_view name) {
  AbstractAddress result;
  // An empty name is no name two starts could meet under.
  if (name.empty() || name.size() > sizeof(result.address.sun_path) - 1)
    return std::nullopt;
  result.address.sun_family = AF_UNIX;
  result.address.sun_path[0] = '\0';
  std::memcpy(result.address.sun_path + 1, name.data(), name.size());
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return result;
}

const sockaddr* AsSockaddr(const sockaddr_un& address) {
  return reinterpret_cast<const sockaddr*>(&address);
}

// This process's startup token and the variable it came from, or two empty
// strings.
std::pair<std::string_view, std::string> StartupToken() {
  for (const std::string_view variable : {kActivationTokenVariable, kStartupIdVariable}) {
    const char* value = std::getenv(std::string(variable).c_str());
    if (value != nullptr && *value != '\0')
      return {variable, value};
  }
  return {};
}

std::optional<std::string> RequestBytes(std::string_view title) {
  // A NUL would end the field early and shift the rest.
  if (title.find('\0') != std::string_view::npos)
    return std::nullopt;
  const auto [variable, token] = StartupToken();
  std::string request;
  for (const std::string_view field :
       {kRaiseRequestMagic, title, variable, std::string_view(token)}) {
    request.append(field);
    request.push_back('\0');
  }
  if (request.size() > kRaiseRequestLimit)
    return std::nullopt;
  return request;
}

// Sends all of `bytes`, waiting for room until the deadline.
void SendAll(int fd, std::string_view bytes) {
  const auto deadline = std::chrono::steady_clock::now() + kSendDeadline;
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
      return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return;
    pollfd wait{fd, POLLOUT, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
      return;
  }
}

}  // namespace

UnixInstanceMarker::UnixInstanceMarker() : UnixInstanceMarker(std::string(kInstanceMarkerName)) {}

UnixInstanceMarker::UnixInstanceMarker(std::string name) : name_(std::move(name)) {}

// Only at exit: the claim lasts as long as the socket stays open.
UnixInstanceMarker::~UnixInstanceMarker() = default;

MarkerClaim UnixInstanceMarker::Claim() {
  if (channel_)
    return MarkerClaim::Claimed;
  const std::optional<AbstractAddress> address = AddressOf(name_);
  if (!address)
    return MarkerClaim::Unavailable;
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid())
    return MarkerClaim::Unavailable;
  if (::bind(socket.get(), AsSockaddr(address->address), address->length) != 0)
    return errno == EADDRINUSE ? MarkerClaim::HeldElsewhere : MarkerClaim::Unavailable;
  if (::listen(socket.get(), kBacklog) != 0)
    return MarkerClaim::Unavailable;
  channel_ = std::make_unique<UnixRaiseChannel>(std::move(socket));
  return MarkerClaim::Claimed;
}

void UnixInstanceMarker::AskToRaise(std::string_view title) {
  const std::optional<std::string> request = RequestBytes(title);
  const std::optional<AbstractAddress> address = AddressOf(name_);
  if (!request || !address)
    return;
  const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.valid())
    return;
  // A full backlog gives EAGAIN at once; the holder is too busy to ask.
  if (::connect(socket.get(), AsSockaddr(address->address), address->length) != 0)
    return;
  SendAll(socket.get(), *request);
}

RaiseChannel* UnixInstanceMarker::RaiseRequests() {
  return channel_.get();
}

}  // namespace orlix
