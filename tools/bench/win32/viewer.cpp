// The default application for PDF files in the benchmark's Wine prefix: the
// first thing it does is report that it has started, through the same file
// as the paints, so that a direct opening is timed to the moment the viewer
// starts, not to the launcher's end. The shell starts it the same way for
// the launcher and for the baseline.
#include <windows.h>

#include "platform/win32/host/win32_bench_paint.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  orlix::WriteBenchmarkLine("0\n");
  return 0;
}
