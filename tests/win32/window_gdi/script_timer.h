#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// A test's steps, run one per timer tick in whichever dialog's loop runs
// then, while the timer lives.
namespace orlix::test {

class ScriptTimer {
 public:
  ScriptTimer(std::vector<std::function<void()>> steps, UINT milliseconds)
      : steps_(std::move(steps)) {
    running_ = this;
    timer_ = SetTimer(nullptr, 0, milliseconds, &Tick);
  }
  ~ScriptTimer() {
    KillTimer(nullptr, timer_);
    running_ = nullptr;
  }
  ScriptTimer(const ScriptTimer&) = delete;
  ScriptTimer& operator=(const ScriptTimer&) = delete;

  // How many steps have run.
  [[nodiscard]] std::size_t done() const { return next_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
    ScriptTimer* script = running_;
    if (script == nullptr || script->next_ >= script->steps_.size()) {
      KillTimer(nullptr, timer);
      return;
    }
    script->steps_[script->next_++]();
  }

  static inline ScriptTimer* running_ = nullptr;
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  UINT_PTR timer_ = 0;
};

}  // namespace orlix::test
