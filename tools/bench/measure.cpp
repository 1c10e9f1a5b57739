// Runs a figure's command and its baselines' commands interleaved, run by run
// (A, B, A, B ...), and prints the medians of the per-pair ratios of their
// times and of the per-pair differences of their peak resident memory, over
// several rounds.
//
// Usage: orlix_bench_measure [--pairs N] [--rounds R] [--until paint|viewer|exit]
//            SIDE [--vs SIDE]...
//   SIDE: [NAME=VALUE]... program [arguments...]
//
// The time runs from just before the spawn to the end of the child (exit), to
// the moment its first paint has reached the X server (paint), which the
// child writes, with its peak resident memory until then, to the descriptor
// named by ORLIX_BENCH_PAINT_FD, or to the start of the default application
// it opens a file with (viewer): the recorder (recorder.c) appends that
// moment to the file ORLIX_BENCH_VIEWER_LOG names, which the child's
// environment passes on. The child is reaped all the same, its end not
// counted; each run must start the recorder exactly once. All clocks are
// CLOCK_MONOTONIC.
//
// Output, one line each, times in milliseconds and memory in KiB:
//   side <k> <median time> <median peak> <median peak at exit>
//   ratio <k> <median> <min> <max>   side 0's time over side k's
//   extra <k> <median> <min> <max>   side 0's peak minus side k's
// where ratio and extra give the median of the rounds' medians and the
// smallest and largest of them; side 0 is the figure, the others baselines.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A run that takes longer has hung: it fails the measurement instead of
// stalling it.
constexpr unsigned kRunSeconds = 60;

volatile sig_atomic_t runTimedOut = 0;

void OnAlarm(int /*signal*/) {
  runTimedOut = 1;
}

enum class Until { kExit, kPaint, kViewer };

struct Side {
  std::vector<std::string> environment;  // NAME=VALUE entries to set
  std::vector<std::string> command;
};

struct Run {
  double milliseconds = 0;
  long peakKib = 0;      // until the paint, or the whole run
  long exitPeakKib = 0;  // the whole run
};

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// The parent's environment with the side's entries and the descriptor's
// name replacing any of the same names.
std::vector<std::string> EnvironmentOf(const Side& side, int descriptor) {
  std::vector<std::string> entries = side.environment;
  entries.push_back("ORLIX_BENCH_PAINT_FD=" + std::to_string(descriptor));
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string name = NameOf(*entry);
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const std::string& own) { return NameOf(own) == name; }))
      result.emplace_back(*entry);
  }
  result.insert(result.end(), entries.begin(), entries.end());
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& string : strings)
    pointers.push_back(string.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The viewer log's lines: the recorder's starts so far, the last one's time.
struct ViewerStarts {
  std::size_t count = 0;
  long long last = 0;
};

ViewerStarts ReadViewerLog(const char* path) {
  ViewerStarts starts;
  FILE* log = std::fopen(path, "r");
  if (log == nullptr)
    return starts;
  char line[4096];
  while (std::fgets(line, sizeof line, log) != nullptr) {
    // A line still being written has no end yet.
    if (std::strchr(line, '\n') == nullptr)
      break;
    ++starts.count;
    starts.last = std::atoll(line);
  }
  std::fclose(log);
  return starts;
}

// Waits, until the alarm, for the recorder's start after `seen` earlier ones.
bool AwaitViewer(const char* path, std::size_t seen, const char* program, long long& started) {
  const timespec pause{0, 200000};
  for (; !runTimedOut; nanosleep(&pause, nullptr)) {
    const ViewerStarts starts = ReadViewerLog(path);
    if (starts.count == seen)
      continue;
    if (starts.count > seen + 1) {
      std::fprintf(stderr, "%s started the default application %zu times\n", program,
                   starts.count - seen);
      return false;
    }
    started = starts.last;
    return true;
  }
  std::fprintf(stderr, "%s started no default application within %u s\n", program, kRunSeconds);
  return false;
}

bool RunOnce(const Side& side, Until until, const char* viewerLog, std::size_t& viewerStarts,
             Run& run) {
  if (until == Until::kViewer && ReadViewerLog(viewerLog).count != viewerStarts) {
    std::fprintf(stderr, "a default application started after its run had been counted\n");
    return false;
  }
  int ends[2];
  if (pipe(ends) != 0) {
    std::perror("pipe");
    return false;
  }
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> environment = EnvironmentOf(side, ends[1]);
  std::vector<std::string> command = side.command;
  std::vector<char*> envp = Pointers(environment);
  std::vector<char*> argv = Pointers(command);

  const long long start = Now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
    return false;
  }
  // Read until every holder of the writing end has closed it: the child, at
  // the latest when it ends. The alarm interrupts both waits.
  runTimedOut = 0;
  alarm(kRunSeconds);
  std::string report;
  char buffer[128];
  for (ssize_t got; !runTimedOut && (got = read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0)
      report.append(buffer, static_cast<std::size_t>(got));
    else if (errno != EINTR)
      break;
  }
  close(ends[0]);
  int status = 0;
  rusage usage{};
  pid_t waited = -1;
  while (!runTimedOut && (waited = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR) {
  }
  const long long end = Now();
  // The viewer may start after the child has ended: the launcher and `gio
  // open` leave it running.
  long long viewerStarted = 0;
  const bool viewerSeen = until != Until::kViewer || runTimedOut || waited != child ||
                          AwaitViewer(viewerLog, viewerStarts, argv[0], viewerStarted);
  alarm(0);
  if (runTimedOut) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::fprintf(stderr, "%s did not end within %u s\n", argv[0], kRunSeconds);
    return false;
  }
  if (waited != child)
    return false;
  if (!WIFEXITED(status)) {
    std::fprintf(stderr, "%s ended abnormally\n", argv[0]);
    return false;
  }
  if (!viewerSeen)
    return false;
  run.exitPeakKib = usage.ru_maxrss;
  run.peakKib = usage.ru_maxrss;
  run.milliseconds = static_cast<double>(end - start) / 1e6;
  if (until == Until::kViewer) {
    ++viewerStarts;
    run.milliseconds = static_cast<double>(viewerStarted - start) / 1e6;
  } else if (until == Until::kPaint) {
    long long painted = 0;
    long peak = 0;
    if (std::sscanf(report.c_str(), "%lld %ld", &painted, &peak) != 2) {
      std::fprintf(stderr, "%s reported no paint\n", argv[0]);
      return false;
    }
    run.milliseconds = static_cast<double>(painted - start) / 1e6;
    run.peakKib = peak;
  }
  return true;
}

void PrintSpread(const char* what, std::size_t side, std::vector<double> rounds) {
  const auto [least, most] = std::minmax_element(rounds.begin(), rounds.end());
  std::printf("%s %zu %.4f %.4f %.4f\n", what, side, Median(rounds), *least, *most);
}

int Usage() {
  std::fprintf(stderr,
               "usage: orlix_bench_measure [--pairs N] [--rounds R] [--until paint|viewer|exit]\n"
               "           [NAME=VALUE]... program [arguments...] [--vs ...]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 21;
  int rounds = 3;
  Until until = Until::kExit;
  int at = 1;
  for (;
       at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0 && std::strcmp(argv[at], "--vs") != 0;
       at += 2) {
    if (std::strcmp(argv[at], "--pairs") == 0)
      pairs = std::max(1, std::atoi(argv[at + 1]));
    else if (std::strcmp(argv[at], "--rounds") == 0)
      rounds = std::max(1, std::atoi(argv[at + 1]));
    else if (std::strcmp(argv[at], "--until") == 0 && std::strcmp(argv[at + 1], "paint") == 0)
      until = Until::kPaint;
    else if (std::strcmp(argv[at], "--until") == 0 && std::strcmp(argv[at + 1], "viewer") == 0)
      until = Until::kViewer;
    else if (std::strcmp(argv[at], "--until") == 0 && std::strcmp(argv[at + 1], "exit") == 0)
      until = Until::kExit;
    else
      return Usage();
  }
  std::vector<Side> sides(1);
  for (; at < argc; ++at) {
    const std::string argument = argv[at];
    if (argument == "--vs")
      sides.emplace_back();
    else if (sides.back().command.empty() && argument.find('=') != std::string::npos &&
             argument.front() != '=')
      sides.back().environment.push_back(argument);
    else
      sides.back().command.push_back(argument);
  }
  if (sides.size() < 2 || std::any_of(sides.begin(), sides.end(),
                                      [](const Side& side) { return side.command.empty(); }))
    return Usage();

  const char* viewerLog = std::getenv("ORLIX_BENCH_VIEWER_LOG");
  if (until == Until::kViewer && (viewerLog == nullptr || *viewerLog == '\0')) {
    std::fprintf(stderr, "--until viewer needs ORLIX_BENCH_VIEWER_LOG\n");
    return 2;
  }
  std::size_t viewerStarts = until == Until::kViewer ? ReadViewerLog(viewerLog).count : 0;

  struct sigaction onAlarm {};
  onAlarm.sa_handler = OnAlarm;
  sigaction(SIGALRM, &onAlarm, nullptr);

  std::vector<std::vector<Run>> all(sides.size());
  std::vector<std::vector<double>> ratios(sides.size());
  std::vector<std::vector<double>> extras(sides.size());
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::vector<double>> roundRatios(sides.size());
    std::vector<std::vector<double>> roundExtras(sides.size());
    for (int pair = 0; pair < pairs; ++pair) {
      std::vector<Run> runs(sides.size());
      for (std::size_t side = 0; side < sides.size(); ++side) {
        if (!RunOnce(sides[side], until, viewerLog, viewerStarts, runs[side]))
          return 1;
        all[side].push_back(runs[side]);
      }
      for (std::size_t side = 1; side < sides.size(); ++side) {
        roundRatios[side].push_back(runs[0].milliseconds / runs[side].milliseconds);
        roundExtras[side].push_back(static_cast<double>(runs[0].peakKib - runs[side].peakKib));
      }
    }
    for (std::size_t side = 1; side < sides.size(); ++side) {
      ratios[side].push_back(Median(roundRatios[side]));
      extras[side].push_back(Median(roundExtras[side]));
    }
  }

  for (std::size_t side = 0; side < sides.size(); ++side) {
    std::vector<double> times;
    std::vector<double> peaks;
    std::vector<double> exitPeaks;
    for (const Run& run : all[side]) {
      times.push_back(run.milliseconds);
      peaks.push_back(static_cast<double>(run.peakKib));
      exitPeaks.push_back(static_cast<double>(run.exitPeakKib));
    }
    std::printf("side %zu %.2f %.0f %.0f\n", side, Median(times), Median(peaks), Median(exitPeaks));
  }
  for (std::size_t side = 1; side < sides.size(); ++side) {
    PrintSpread("ratio", side, ratios[side]);
    PrintSpread("extra", side, extras[side]);
  }
  return 0;
}
