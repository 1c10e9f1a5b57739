#pragma once

#include <cstdint>
#include <string_view>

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

  // The claimed marker's listening handle, handed to the window system to
  // answer raise requests on; -1 when it is not claimed. Taking it moves its
  // ownership to the caller.
  [[nodiscard]] virtual std::intptr_t TakeListeningHandle() = 0;
};

// The window system, loaded the first time it is needed.
class UiHost;
class UiHostSource {
 public:
  virtual ~UiHostSource() = default;
  // Null when the window system can't be loaded.
  [[nodiscard]] virtual UiHost* Get() = 0;
};

}  // namespace orlix
