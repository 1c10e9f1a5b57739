/*
 * Starts programs with posix_spawnp and follows them to their end. Process keeps one child whose
 * output goes to a log file, while RunTool runs a short command and collects its output through a
 * pipe. Both start through Spawn and wait with WaitUntil, which polls a condition up to a time
 * limit. In Process, status_ records the end: once it is set, the process id is no longer waited
 * for or signalled, as the system may have given it to another process.
 */
#include "e2e/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "fixtures/fake_machine.h"

namespace orlix::e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollStep = 20ms;

// Keeps the strings alive for the C arrays that posix_spawn takes.
std::vector<char*> CArray(const std::vector<std::string>& strings) {
  // The pointers lead into the caller's strings, which must stay alive and unchanged while the
  // array is in use. The null at the end tells the C side where it stops.
  std::vector<char*> array;
  array.reserve(strings.size() + 1);
  for (const std::string& text : strings)
    array.push_back(const_cast<char*>(text.c_str()));
  array.push_back(nullptr);
  return array;
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  // A copy would destroy the same C object twice.
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

pid_t Spawn(const std::vector<std::string>& argv, const Environment& environment,
            FileActions& actions) {
  // front() below needs at least one element.
  if (argv.empty())
    return -1;
  std::vector<char*> args = CArray(argv);
  std::vector<char*> env = CArray(environment);
  pid_t pid = -1;
  // The error comes back as the return value and not in errno.
  const int error =
      posix_spawnp(&pid, argv.front().c_str(), actions.get(), nullptr, args.data(), env.data());
  return error == 0 ? pid : -1;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    // Checked before the clock, so even a limit of zero tests the condition once, and a last test
    // follows the final sleep.
    if (done())
      return true;
    if (Clock::now() >= end)
      return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

std::optional<std::string> Inherited(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr)
    return std::nullopt;
  return std::string(value);
}

Process::Process(const std::vector<std::string>& argv, const Environment& environment,
                 const std::string& logPath, int keepFd)
    : logPath_(logPath) {
  FileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  // The actions run in this order in the child: 1 becomes the log, then 2 becomes a copy of 1, so
  // both streams land in one file in the order written.
  posix_spawn_file_actions_addopen(actions.get(), 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  int kept = -1;
  if (keepFd >= 0) {
    // A copy without close-on-exec, dup2'd back onto the number the caller
    // named, so the child sees it there whatever flags the original has.
    kept = fcntl(keepFd, F_DUPFD_CLOEXEC, 10);
    // Numbers from 10 up keep the copy clear of 0 to 2, which the actions above replace.
    posix_spawn_file_actions_adddup2(actions.get(), kept, keepFd);
  }
  pid_ = Spawn(argv, environment, actions);
  if (kept >= 0)
    close(kept);
  // 127 is the shell's code for a command that wasn't found. With it set, Running is false and
  // WaitForExit returns at once.
  if (pid_ < 0)
    status_ = 127;
}

Process::~Process() {
  Kill();
}

void Process::Reap(int options) {
  if (status_ || pid_ < 0)
    return;
  int status = 0;
  const pid_t reaped = waitpid(pid_, &status, options);
  // With WNOHANG a result of 0 means the child still runs, and status_ stays empty. A child ended
  // by a signal has no exit code and gets -1.
  if (reaped == pid_)
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  else if (reaped < 0)
    status_ = -1;
}

bool Process::Running() {
  Reap(WNOHANG);
  return !status_;
}

std::optional<int> Process::WaitForExit(std::chrono::milliseconds limit) {
  WaitUntil([this] { return !Running(); }, limit);
  return status_;
}

void Process::Kill() {
  if (!Running())
    return;
  // SIGKILL can't be caught or ignored, so the blocking wait that follows comes to an end.
  kill(pid_, SIGKILL);
  Reap(0);
}

void Process::Stop() {
  if (!Running())
    return;
  kill(pid_, SIGTERM);
  if (!WaitForExit(5s))
    Kill();
}

std::string Process::Log() const {
  return test::ReadWholeFile(logPath_);
}

ToolResult RunTool(const std::vector<std::string>& argv, const Environment& environment,
                   std::chrono::milliseconds limit) {
  int pipeFds[2];
  // Close-on-exec keeps the pipe's own two numbers out of the child; the copy made on 1 stays
  // open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return {};
  FileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), pipeFds[1], 1);
  posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(argv, environment, actions);
  // While this end stays open here, the read below would never see the end of the output.
  close(pipeFds[1]);

  ToolResult result;
  const Clock::time_point end = Clock::now() + limit;
  for (bool open = pid >= 0; open;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left <= 0ms)
      break;
    pollfd readable{pipeFds[0], POLLIN, 0};
    // A timeout or an error ends the reading; what has arrived so far stays in the result.
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0)
      break;
    char buffer[4096];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0)
      open = false;
    else
      result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  if (pid < 0)
    return result;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    // Still running past its deadline, or it closed its output early.
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; }, 1s)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return result;
    }
  }
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

bool MarkerHeldOnThisMachine() {
  // Abstract socket names show with a leading "@".
  std::ifstream sockets("/proc/net/unix");
  for (std::string line; std::getline(sockets, line);) {
    // The name is the last column, and the space before it makes the whole name match, not just
    // its end. If the file can't be opened the loop never runs and the answer is false.
    if (line.ends_with(" @Global\\ORLIX Manual Launcher"))
      return true;
  }
  return false;
}

}  // namespace orlix::e2e
