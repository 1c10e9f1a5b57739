#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/instance_marker.h"

// The single-instance marker on Linux: a UNIX stream socket bound in the
// abstract namespace. Binding claims it for the whole machine (every user
// of the same network namespace sees the name) and the kernel drops the
// name when the process ends, however it ends, so nothing stale is left.
// The bound socket listens; a later start connects and sends one raise
// request, which the window system answers (see the Qt host's raise
// server). Lacks: any answer to the sender; it never waits for one.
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
  // The listening socket, once; -1 afterwards and when not claimed.
  [[nodiscard]] std::intptr_t TakeListeningHandle() override;

 private:
  std::string name_;
  int listening_ = -1;
  bool claimed_ = false;
};

}  // namespace orlix
