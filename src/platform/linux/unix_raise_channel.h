#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/unique_fd.h"
#include "platform/raise_channel.h"

// The raise requests that later starts send to the claimed single-instance
// marker's listening socket, read without ever blocking: the sockets are
// non-blocking and gathered under one epoll descriptor (with a timer for
// the deadlines), which is the handle the window system waits on. Only a
// peer of this process's user is heard (SO_PEERCRED), each connection gets
// about a second to deliver its request, and only a well-formed request is
// given on; everything else is dropped without a word.
namespace orlix {

// One raise request on the wire, four NUL-terminated fields:
//   "ORLIX-RAISE/1" NUL title NUL token-variable NUL token NUL
// The token variable is "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID", or
// empty with an empty token. The whole request is at most
// kRaiseRequestLimit bytes; the sender closes right after it.
inline constexpr std::string_view kRaiseRequestMagic = "ORLIX-RAISE/1";
inline constexpr std::size_t kRaiseRequestLimit = 4096;
inline constexpr std::string_view kActivationTokenVariable = "XDG_ACTIVATION_TOKEN";
inline constexpr std::string_view kStartupIdVariable = "DESKTOP_STARTUP_ID";

class UnixRaiseChannel final : public RaiseChannel {
 public:
  // Answers on `listening`, a bound and listening socket, from here on.
  explicit UnixRaiseChannel(UniqueFd listening);
  ~UnixRaiseChannel() override;
  UnixRaiseChannel(const UnixRaiseChannel&) = delete;
  UnixRaiseChannel& operator=(const UnixRaiseChannel&) = delete;

  // The epoll descriptor; -1 when it could not be set up.
  [[nodiscard]] std::intptr_t WaitHandle() const override;
  [[nodiscard]] std::vector<RaiseRequest> TakeArrived() override;

 private:
  struct Connection {
    UniqueFd fd;
    std::string received;
    // On the monotonic clock, in nanoseconds.
    std::int64_t deadline = 0;
    bool finished = false;
  };

  void AcceptPending(std::int64_t now);
  // Reads what is there; adds the request to `arrived` once the peer closes.
  void Read(Connection& connection, std::vector<RaiseRequest>& arrived);
  void ArmTimer();

  UniqueFd listening_;
  UniqueFd ready_;
  UniqueFd timer_;
  std::vector<Connection> connections_;
};

}  // namespace orlix
