#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The requests of later starts to show the running launcher's window, as
// the window system hears them. The channel belongs to the claimed
// single-instance marker, which reads, checks and bounds what arrives; the
// window system only waits on it and takes what is complete. Where a later
// start raises the window itself (finding it by title), nothing ever
// arrives.
namespace orlix {

struct RaiseRequest {
  // The title of the window to raise, exactly as the asking start has it.
  std::string title;
  // The startup token the asking start was given, and the environment
  // variable the window system reads it from; both empty when there was
  // none.
  std::string tokenVariable;
  std::string token;
};

class RaiseChannel {
 public:
  virtual ~RaiseChannel() = default;

  // A native handle that becomes ready to read whenever TakeArrived may
  // have something to do; -1 when nothing ever arrives. It stays the
  // channel's: the caller only waits on it.
  [[nodiscard]] virtual std::intptr_t WaitHandle() const = 0;

  // The well-formed requests of this user's starts that arrived in full
  // since the last call; never waits. Also drops what took too long.
  [[nodiscard]] virtual std::vector<RaiseRequest> TakeArrived() = 0;
};

}  // namespace orlix
