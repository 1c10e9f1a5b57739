#pragma once

#include <string_view>

#include "platform/raise_channel.h"

// The machine-wide marker that only one launcher runs, and the request to
// the running one to show its window.
namespace orlix {

enum class MarkerClaim {
  Claimed,
  // Another process holds it.
  HeldElsewhere,
  // It could not be claimed for another reason; the launcher goes on.
  Unavailable,
};

class InstanceMarker {
 public:
  virtual ~InstanceMarker() = default;

  // Held until the process ends, even when it is killed.
  [[nodiscard]] virtual MarkerClaim Claim() = 0;

  // Asks the holder to raise its window titled `title`, passing this
  // process's startup token along; sends once and never waits for an answer.
  virtual void AskToRaise(std::string_view title) = 0;

  // The raise requests reaching the claimed marker, owned by the marker and
  // living as long as it; null when it is not claimed, or where the holder
  // has nothing to answer.
  [[nodiscard]] virtual RaiseChannel* RaiseRequests() = 0;
};

}  // namespace orlix
