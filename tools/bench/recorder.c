// The default application for PDF files in the benchmarks' machines. Its
// first act is to take the time (CLOCK_MONOTONIC, which the measuring tool
// shares) at which a user's viewer would start; it appends that time in
// nanoseconds and its argument, one line, to the file ORLIX_BENCH_VIEWER_LOG
// names, and ends.
//
// Usage: orlix_bench_recorder [file]
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* log = getenv("ORLIX_BENCH_VIEWER_LOG");
  if (log == NULL || *log == '\0')
    return 2;
  char line[4096];
  const int length =
      snprintf(line, sizeof line, "%lld %s\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
               argc > 1 ? argv[1] : "");
  if (length < 0 || (size_t)length >= sizeof line)
    return 1;
  // One write to a file opened for appending, so that the lines of
  // recorders that overlap never mix.
  const int descriptor = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0)
    return 1;
  const ssize_t written = write(descriptor, line, (size_t)length);
  close(descriptor);
  return written == length ? 0 : 1;
}
