#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/instance_marker.h"
#include "platform/linux/unix_raise_channel.h"

// The single-instance marker on Linux: a UNIX stream socket bound in the
// abstract namespace. Binding claims it for the whole machine (every user
// of the same network namespace sees the name) and the kernel drops the
// name when the process ends, however it ends, so nothing stale is left.
// The bound socket listens; a later start connects and sends one raise
// request, which the marker's raise channel reads for the window system to
// answer. Lacks: any answer to the sender; it never waits for one.
namespace orlix {

// The marker's machine-wide name, the bytes after the abstract address's
// leading NUL.
inline constexpr std::string_view kInstanceMarkerName = "Global\\ORLIX Manual Launcher";

class UnixInstanceMarker final : public InstanceMarker {
 public:
  UnixInstanceMarker();
  // Tests give a name of their own, so that parallel runs never meet.
  explicit UnixInstanceMarker(std::string name);
  ~UnixInstanceMarker() override;
  UnixInstanceMarker(const UnixInstanceMarker&) = delete;
  UnixInstanceMarker& operator=(const UnixInstanceMarker&) = delete;

  // Claiming again after a success gives Claimed again.
  [[nodiscard]] MarkerClaim Claim() override;
  // Sends this process's startup token along: XDG_ACTIVATION_TOKEN when
  // set, else DESKTOP_STARTUP_ID. Sends nothing when the request would pass
  // its limit or the title holds a NUL. Waits at most about a second for
  // the send, never for an answer; every failure is silent.
  void AskToRaise(std::string_view title) override;
  // Null until claimed.
  [[nodiscard]] RaiseChannel* RaiseRequests() override;

 private:
  std::string name_;
  // Holds the listening socket, and with it the claim, until exit.
  std::unique_ptr<UnixRaiseChannel> channel_;
};

}  // namespace orlix
