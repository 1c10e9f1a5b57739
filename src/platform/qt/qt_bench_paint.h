#pragma once

// Benchmarks only, shared by the launcher and the bare dialogs it is measured
// against, so that both sides report the same moment.
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QtGlobal>
#include <chrono>

namespace orlix {

// Called once the first complete paint has been flushed. The round trip makes
// sure the X server has the paint; then the time (the steady clock, which is
// CLOCK_MONOTONIC here, in nanoseconds) and the peak resident memory so far
// (KiB) go as one line to the descriptor that ORLIX_BENCH_PAINT_FD names, if it
// names one.
inline void ReportBenchmarkPaint() {
  QGuiApplication::sync();
  bool named = false;
  const int descriptor = qEnvironmentVariableIntValue("ORLIX_BENCH_PAINT_FD", &named);
  if (!named || descriptor < 0)
    return;
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // The kernel's high-water mark of the resident set, as getrusage's maximum.
  QByteArray peak = "0";
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
      if (line.startsWith("VmHWM:")) {
        peak = line.mid(6).trimmed().split(' ').value(0, "0");
        break;
      }
    }
  }
  QFile out;
  // Nothing to do when the reader has gone; the descriptor stays open.
  if (!out.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
                QFileDevice::DontCloseHandle))
    return;
  out.write(QByteArray::number(static_cast<qlonglong>(now.count())) + ' ' + peak + '\n');
}

}  // namespace orlix
