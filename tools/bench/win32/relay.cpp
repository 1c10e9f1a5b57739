// Linux side of the benchmarks under Wine (tools/bench/run-wine-benchmarks):
// run by orlix_bench_measure in place of a Windows program, it hands that
// program's report on to the descriptor ORLIX_BENCH_PAINT_FD names, with the
// time it arrived. A Windows program has no CLOCK_MONOTONIC and cannot
// write to a Unix descriptor: the relay makes a FIFO, names it to the
// program (and to the programs it starts) as ORLIX_BENCH_PAINT_FILE, in its
// Z:\ form, and takes the time when the first line arrives.
//
// Usage: orlix_bench_wine_relay program [arguments...]
//   Ends with the program's status once the line has come and the program
//   has ended; 1 when no line came within a minute.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern char** environ;

namespace {

// A direct opening's viewer starts after the launcher has ended.
constexpr int kWaitMilliseconds = 60000;

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

}  // namespace

int main(int argc, char** argv) {
  const char* named = std::getenv("ORLIX_BENCH_PAINT_FD");
  if (argc < 2 || named == nullptr) {
    std::fprintf(stderr, "usage: ORLIX_BENCH_PAINT_FD=N orlix_bench_wine_relay program [...]\n");
    return 2;
  }
  const int report = std::atoi(named);
  // Wine's processes, its server among them, would keep the reader waiting.
  fcntl(report, F_SETFD, FD_CLOEXEC);
  unsetenv("ORLIX_BENCH_PAINT_FD");

  const char* temporary = std::getenv("TMPDIR");
  std::string folder =
      std::string(temporary != nullptr ? temporary : "/tmp") + "/orlix-relay.XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string fifo = folder + "/report";
  // Held open for reading and writing, so the writers' opens never wait and
  // their closes never end the reading.
  int channel = -1;
  if (mkfifo(fifo.c_str(), 0600) != 0 || (channel = open(fifo.c_str(), O_RDWR | O_CLOEXEC)) < 0) {
    std::perror("fifo");
    rmdir(folder.c_str());
    return 1;
  }
  setenv("ORLIX_BENCH_PAINT_FILE", WindowsPath(fifo).c_str(), 1);

  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ);
  std::string line;
  long long arrived = 0;
  if (spawned == 0) {
    const long long deadline = Now() + kWaitMilliseconds * 1000000LL;
    pollfd wait{channel, POLLIN, 0};
    char buffer[128];
    while (arrived == 0 && Now() < deadline) {
      const int ready = poll(&wait, 1, static_cast<int>((deadline - Now()) / 1000000) + 1);
      if (ready < 0 && errno != EINTR)
        break;
      if (ready <= 0)
        continue;
      const ssize_t got = read(channel, buffer, sizeof buffer);
      if (got <= 0)
        continue;
      if (line.empty())
        arrived = Now();
      line.append(buffer, static_cast<std::size_t>(got));
    }
  } else {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[1], std::strerror(spawned));
  }
  close(channel);
  unlink(fifo.c_str());
  rmdir(folder.c_str());
  if (arrived != 0) {
    const std::string out = std::to_string(arrived) + ' ' + line.substr(0, line.find('\n')) + '\n';
    (void)!write(report, out.data(), out.size());
  }
  close(report);
  int status = 1;
  if (spawned == 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (arrived == 0)
    return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
