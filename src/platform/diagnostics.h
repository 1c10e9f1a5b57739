#pragma once

#include <string_view>

namespace orlix {

// Where the launcher says why it gave up, when the window shows nothing of
// it: one line for the session's journal. The line comes whole and safe from
// the caller (outside text in it passed through QuotedForDiagnostics); the
// platform adds the program's name and the line end, and writes it in one
// piece. Best effort: a failed write is silent.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual void Report(std::string_view line) const = 0;
};

}  // namespace orlix
