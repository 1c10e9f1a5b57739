// Diagnostics on Windows.
//
// Implements: each line through OutputDebugStringW, which a debugger or a
// debug-output viewer shows, since a program started from the Start menu has
// no standard error; and in UTF-8 on standard error too, which a GUI program
// has only when its starter handed it one (a redirection, a test). Lacks: the
// event log, which wants a registered source.
#include "platform/win32/win32_diagnostics.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/wide_text.h"

namespace orlix {

namespace {

class Win32Diagnostics final : public Diagnostics {
 public:
  void Report(std::string_view line) const override {
    std::string text = "orlix-manuals: ";
    text.append(line);
    text.push_back('\n');
    ::OutputDebugStringW(ToWide(text).c_str());
    // Fails quietly where the program has no standard error.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
};

}  // namespace

std::unique_ptr<Diagnostics> MakeWin32Diagnostics() {
  return std::make_unique<Win32Diagnostics>();
}

}  // namespace orlix
