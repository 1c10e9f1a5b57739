#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Child processes for the end-to-end tests: started with posix_spawn in an
// environment given whole, waited for with a deadline, and killed and
// reaped when a test leaves them running. Also the polling every wait of
// these tests goes through.
namespace orlix::e2e {

using namespace std::chrono_literals;

// How long any wait of these tests lasts at most: generous, since a
// sanitizer build starts Qt several times slower.
inline constexpr std::chrono::milliseconds kDeadline = 20s;

// Asks `done` every few milliseconds until it answers true or `limit` has
// passed; gives its last answer.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kDeadline);

// "NAME=value" entries.
using Environment = std::vector<std::string>;

// The value of NAME in the test program's own environment, when set.
[[nodiscard]] std::optional<std::string> Inherited(const char* name);

class Process {
 public:
  // Starts `argv` (argv[0] looked up on PATH when it holds no "/") with
  // exactly `environment`; its output and errors go to `logPath`, its input
  // is /dev/null. `keepFd` stays open in the child under its own number.
  // A failed start gives a process that has already exited with 127.
  Process(const std::vector<std::string>& argv, const Environment& environment,
          const std::string& logPath, int keepFd = -1);
  // Kills and reaps the child when it still runs.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  [[nodiscard]] bool Running();
  // The exit code; -1 when the child was ended by a signal. Empty while it
  // still runs after `limit`.
  [[nodiscard]] std::optional<int> WaitForExit(std::chrono::milliseconds limit = kDeadline);
  void Kill();
  // SIGTERM first, so the child can clean up; SIGKILL when it does not end.
  void Stop();
  // What the child wrote so far.
  [[nodiscard]] std::string Log() const;

 private:
  void Reap(int options);

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string logPath_;
};

// Runs a short tool to its end (killed after `limit`); gives its standard
// output and whether it exited with 0.
struct ToolResult {
  bool ok = false;
  std::string output;
};
[[nodiscard]] ToolResult RunTool(const std::vector<std::string>& argv,
                                 const Environment& environment,
                                 std::chrono::milliseconds limit = kDeadline);

// True when a launcher somewhere on this machine holds the single-instance
// marker; these tests then can't run.
[[nodiscard]] bool MarkerHeldOnThisMachine();

}  // namespace orlix::e2e
