#pragma once

// Benchmarks only, shared by the launcher and the bare dialogs it is measured
// against, so that both sides report the same moment.
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <ctime>

namespace orlix {

// Called once the first complete paint has been flushed. The round trip makes
// sure the X server has the paint; then the time (CLOCK_MONOTONIC, in
// nanoseconds) and the peak resident memory so far (KiB) go as one line to the
// descriptor that ORLIX_BENCH_PAINT_FD names, if it names one.
inline void ReportBenchmarkPaint() {
  QGuiApplication::sync();
  bool named = false;
  const int descriptor = qEnvironmentVariableIntValue("ORLIX_BENCH_PAINT_FD", &named);
  if (!named || descriptor < 0)
    return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%lld %ld\n",
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                   usage.ru_maxrss);
  // Nothing to do when the reader has gone.
  if (length > 0 && write(descriptor, line, static_cast<size_t>(length)) < 0)
    return;
}

}  // namespace orlix
