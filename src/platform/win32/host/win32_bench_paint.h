#pragma once

// Benchmarks only, shared by the launcher and the minimal dialog it is
// measured against under Wine, so that both sides report the same moment.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <cwchar>
#include <string>

namespace orlix {

// ORLIX_BENCH_QUIT_AFTER_PAINT set: end the run after the first paint.
inline bool BenchmarkQuitsAfterPaint() {
  return GetEnvironmentVariableW(L"ORLIX_BENCH_QUIT_AFTER_PAINT", nullptr, 0) != 0;
}

// One line to the file ORLIX_BENCH_PAINT_FILE names, if it names one. A
// Windows program has no CLOCK_MONOTONIC, and under Wine a Unix descriptor
// is no handle: the benchmark makes that file a FIFO and takes the time as
// the line arrives.
inline void WriteBenchmarkLine(const std::string& line) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"ORLIX_BENCH_PAINT_FILE", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return;
  const HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

// Called once the window's first paint has been handled. What is still
// invalid (the children) is painted now and GDI's batch flushed, so the whole
// first paint has gone to the screen; then the peak working set so far (KiB)
// is reported.
inline void ReportBenchmarkPaint(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  unsigned long long peak = 0;
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    peak = counters.PeakWorkingSetSize / 1024;
  WriteBenchmarkLine(std::to_string(peak) + "\n");
}

}  // namespace orlix
