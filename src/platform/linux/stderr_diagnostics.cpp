// Diagnostics on Linux.
//
// Implements: one line per report on standard error, written unbuffered in a
// single write where the descriptor allows, so lines of processes sharing the
// journal's stream never interleave. Lacks: a native journal field set (the
// session captures standard error as it is).
#include "platform/linux/stderr_diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace orlix {

namespace {

class StderrDiagnostics final : public Diagnostics {
 public:
  void Report(std::string_view line) const override {
    std::string text = "orlix-manuals: ";
    text.append(line);
    text.push_back('\n');
    std::string_view rest = text;
    while (!rest.empty()) {
      const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
        return;
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
  }
};

}  // namespace

std::unique_ptr<Diagnostics> MakeStderrDiagnostics() {
  return std::make_unique<StderrDiagnostics>();
}

}  // namespace orlix
