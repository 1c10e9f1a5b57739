#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a run of the launcher changed on disk and started, read from a trace
// of its system calls (strace -f -y, failed calls ignored, process exits
// kept). A process is the launcher's own from its start until it executes
// another program; what the launcher writes and which programs it starts
// are checked against fixed lists. Helpers that only pass a launch on (the
// privilege wrapper, GIO's launch helper) write nothing of the launcher's,
// but whatever they execute is checked in turn; anything else started is no
// longer the launcher's and goes unchecked.
namespace orlix::e2e {

struct TraceRules {
  // Exact paths the launcher may create, change or remove (files and folders).
  std::vector<std::string> writable;
  // Programs it may start whose own doings are theirs.
  std::vector<std::string> programs;
  // The launcher itself, and the programs that only pass a launch on.
  std::vector<std::string> launcher;
  std::vector<std::string> helpers;
};

// The trace lines that break the rules, as written in the trace.
[[nodiscard]] std::vector<std::string> TraceViolations(std::string_view trace,
                                                       const TraceRules& rules);

// True once every process of the trace has ended; a trace whose lines are
// still being written is not.
[[nodiscard]] bool TraceComplete(std::string_view trace);

// The options for strace that give such a trace.
[[nodiscard]] std::vector<std::string> TraceOptions(const std::string& traceFile);

}  // namespace orlix::e2e
