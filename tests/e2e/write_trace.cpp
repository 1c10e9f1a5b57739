/*
 * Reads the strace log of a launcher run and reports what the launcher did that the rules don't
 * allow: changing a file that isn't on the writable list, or running a program that is on none of
 * the lists. ParseAll turns the log into successful calls and process ends, Processes works out
 * whose each process was at a given line, and TraceViolations judges each call by that.
 * TraceComplete tells whether the log has reached the end of each process in it, which should hold
 * before its violations are relied on. The tables of calls serve both the strace filter and the
 * reader, so a call added to them is traced and judged alike.
 */
#include "e2e/write_trace.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace orlix::e2e {

namespace {

// Where a call names the file it changes: a folder argument (or none) and a
// path argument; or, with kFd as the path, an open descriptor.
constexpr int kNone = -1;
// In such a target `folder` is the index of the descriptor argument, as in {0, kFd} for ftruncate.
constexpr int kFd = -2;
struct Target {
  int folder;
  int path;
};
// One traced call that can change files; a rename has two targets, as both its old and its new
// name change.
struct Call {
  std::string_view name;
  std::vector<Target> targets;
  // The argument whose flags tell whether an open writes; kNone: always.
  int flags = kNone;
};

// Arguments count from zero. For linkat(olddir, old, newdir, new, flags) only {2, 3} is listed,
// since the old name stays as it is. Plain writes aren't here: the open that gave the descriptor
// is judged instead.
const Call kCalls[] = {
    {"open", {{kNone, 0}}, 1},
    {"openat", {{0, 1}}, 2},
    {"openat2", {{0, 1}}, 2},
    {"creat", {{kNone, 0}}},
    {"truncate", {{kNone, 0}}},
    {"ftruncate", {{0, kFd}}},
    {"rename", {{kNone, 0}, {kNone, 1}}},
    {"renameat", {{0, 1}, {2, 3}}},
    {"renameat2", {{0, 1}, {2, 3}}},
    {"link", {{kNone, 1}}},
    {"linkat", {{2, 3}}},
    {"symlink", {{kNone, 1}}},
    {"symlinkat", {{1, 2}}},
    {"unlink", {{kNone, 0}}},
    {"unlinkat", {{0, 1}}},
    {"rmdir", {{kNone, 0}}},
    {"mkdir", {{kNone, 0}}},
    {"mkdirat", {{0, 1}}},
    {"mknod", {{kNone, 0}}},
    {"mknodat", {{0, 1}}},
    {"chmod", {{kNone, 0}}},
    {"fchmod", {{0, kFd}}},
    {"fchmodat", {{0, 1}}},
    {"chown", {{kNone, 0}}},
    {"lchown", {{kNone, 0}}},
    {"fchown", {{0, kFd}}},
    {"fchownat", {{0, 1}}},
};
// These change whose a process is, and the program they name is checked against the rules.
constexpr std::string_view kExecs[] = {"execve", "execveat"};
// Their result is the child's pid, which links the child to its parent.
constexpr std::string_view kForks[] = {"clone", "clone3", "fork", "vfork"};

// One successful call, or the end of a process; for an end only `pid`, `text` and `ended` are set.
struct Line {
  int pid = 0;
  std::string text;
  std::string call;
  std::vector<std::string> arguments;
  std::string result;
  bool ended = false;
};

// Splits the arguments at top-level commas.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  // Angle brackets count too, because -y puts paths in them: AT_FDCWD</a,b>, "c,d", O_RDWR gives
  // three arguments, not five.
  int depth = 0;
  bool quoted = false;
  for (std::size_t n = 0; n < text.size(); ++n) {
    const char c = text[n];
    if (quoted) {
      current += c;
      if (c == '\\' && n + 1 < text.size())
        current += text[++n];
      else if (c == '"')
        quoted = false;
      continue;
    }
    if (c == '"')
      quoted = true;
    else if (c == '(' || c == '[' || c == '{' || c == '<')
      ++depth;
    else if (c == ')' || c == ']' || c == '}' || c == '>')
      --depth;
    if (c == ',' && depth == 0) {
      arguments.push_back(current);
      current.clear();
      // Drops the space after the comma, so that a quoted argument starts with its quote, as
      // Unquote expects.
      if (n + 1 < text.size() && text[n + 1] == ' ')
        ++n;
      continue;
    }
    current += c;
  }
  // An empty argument list gives no arguments rather than a single empty one.
  if (!current.empty())
    arguments.push_back(current);
  return arguments;
}

// The index of the parenthesis that closes the one at `open`.
std::optional<std::size_t> Closing(std::string_view text, std::size_t open) {
  // Parentheses within quotes don't count, so a file called "a)b" doesn't end the call early.
  int depth = 0;
  bool quoted = false;
  for (std::size_t n = open; n < text.size(); ++n) {
    const char c = text[n];
    if (quoted) {
      if (c == '\\')
        ++n;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return n;
    }
  }
  // The line was cut off before the call's end.
  return std::nullopt;
}

// For 12 openat(AT_FDCWD</w>, "f", O_RDWR) = 3</w/f> this gives pid 12, the call openat, three
// arguments and the result 3</w/f>. Signals, resumed halves without their beginning, cut-off lines
// and failed calls give nothing.
std::optional<Line> Parse(const std::string& text) {
  std::istringstream in(text);
  Line line;
  line.text = text;
  if (!(in >> line.pid))
    return std::nullopt;
  std::string rest;
  std::getline(in >> std::ws, rest);
  if (rest.starts_with("+++")) {
    line.ended = true;
    return line;
  }
  const std::size_t open = rest.find('(');
  if (open == std::string::npos || rest.starts_with("---") || rest.starts_with("<..."))
    return std::nullopt;
  const std::optional<std::size_t> close = Closing(rest, open);
  if (!close)
    return std::nullopt;
  line.call = rest.substr(0, open);
  line.arguments = SplitArguments(std::string_view(rest).substr(open + 1, *close - open - 1));
  // Searched from the closing parenthesis on, as a quoted argument may itself hold " = ".
  const std::size_t equals = rest.find(" = ", *close);
  if (equals == std::string::npos)
    return std::nullopt;
  line.result = rest.substr(equals + 3);
  // A failed attempt changed nothing.
  if (line.result.starts_with("-") || line.result.starts_with("?"))
    return std::nullopt;
  return line;
}

// A quoted argument's text, escapes undone.
std::optional<std::string> Unquote(std::string_view argument) {
  // NULL or an address has no quotes; Resolve then falls back on the raw text.
  if (argument.size() < 2 || argument.front() != '"')
    return std::nullopt;
  std::string text;
  for (std::size_t n = 1; n < argument.size(); ++n) {
    char c = argument[n];
    if (c == '"')
      return text;
    if (c == '\\' && n + 1 < argument.size()) {
      c = argument[++n];
      if (c == 'x' && n + 2 < argument.size()) {
        c = static_cast<char>(std::stoi(std::string(argument.substr(n + 1, 2)), nullptr, 16));
        n += 2;
      } else if (c >= '0' && c <= '7') {
        // Up to three octal digits make one byte: \303 is (3 * 8 + 0) * 8 + 3 = 195.
        int value = 0;
        for (int digits = 0;
             digits < 3 && n < argument.size() && argument[n] >= '0' && argument[n] <= '7';
             ++digits, ++n)
          value = value * 8 + (argument[n] - '0');
        // The loop stopped one past the last digit, and the outer loop advances once more.
        --n;
        c = static_cast<char>(value);
      } else if (c == 'n') {
        c = '\n';
      } else if (c == 't') {
        c = '\t';
      }
    }
    text += c;
  }
  return std::nullopt;
}

// The path that -y shows after a descriptor: 3</a/b> or AT_FDCWD</a>.
std::optional<std::string> DescriptorPath(std::string_view argument) {
  // strace marks a removed file after the brackets: "23</memfd:name>(deleted)".
  if (argument.ends_with(">(deleted)"))
    argument.remove_suffix(std::string_view("(deleted)").size());
  // From the first opening bracket to the last closing one, so a path that contains '>' stays
  // whole.
  const std::size_t open = argument.find('<');
  if (open == std::string_view::npos || !argument.ends_with('>'))
    return std::nullopt;
  return std::string(argument.substr(open + 1, argument.size() - open - 2));
}

// Works on the text alone: /a/../b becomes /b without a look at the disk, where the file may be
// long gone. Links aren't followed.
std::string Normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

// The file a target names, as an absolute path where the line tells enough. mkdirat(5</w>,
// "x/../y", 0700) gives /w/y, an absolute path ignores the folder, and an empty one means the
// folder itself. A relative path without a folder argument stays relative, because the working
// directory isn't tracked.
std::string Resolve(const Line& line, const Target& target) {
  // An index the line has no argument for gives an empty string.
  const auto argument = [&line](int n) {
    return n >= 0 && static_cast<std::size_t>(n) < line.arguments.size()
               ? line.arguments[static_cast<std::size_t>(n)]
               : std::string();
  };
  if (target.path == kFd)
    return DescriptorPath(argument(target.folder)).value_or(argument(target.folder));
  std::string path = Unquote(argument(target.path)).value_or(argument(target.path));
  if (path.starts_with("/") || target.folder == kNone)
    return Normal(path);
  const std::optional<std::string> folder = DescriptorPath(argument(target.folder));
  if (!folder)
    return path;
  return Normal(path.empty() ? *folder : *folder + "/" + path);
}

// Not files: what writing to them leaves nothing behind.
bool NoFile(const std::string& path) {
  return path == "/dev/null" || path.starts_with("socket:") || path.starts_with("pipe:") ||
         path.starts_with("anon_inode:") || path.starts_with("/memfd:");
}

bool Writes(const Line& line, const Call& call) {
  if (call.flags == kNone)
    return true;
  if (static_cast<std::size_t>(call.flags) >= line.arguments.size())
    return false;
  // A search in the text, so it also finds the flags within the structure that openat2 shows.
  const std::string& flags = line.arguments[static_cast<std::size_t>(call.flags)];
  for (const char* flag : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC"}) {
    if (flags.find(flag) != std::string::npos)
      return true;
  }
  return false;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The launcher is judged for the files it changes and the programs it runs, a helper only for the
// programs it runs, and any other process for neither.
enum class Owner { kLauncher, kHelper, kOther };

// Keeps references to the lines and rules, so both must outlive it. The constructor goes through
// the whole log before any question is answered: a fork that was interrupted is logged when it
// completes, which can be after the child's first calls.
class Processes {
 public:
  Processes(const std::vector<Line>& lines, const TraceRules& rules)
      : lines_(lines), rules_(rules) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const Line& line = lines[n];
      // The first process in the log is the one that was started; 0 means not found yet.
      if (root_ == 0)
        root_ = line.pid;
      if (std::find(std::begin(kForks), std::end(kForks), line.call) != std::end(kForks)) {
        const int child = std::atoi(line.result.c_str());
        if (child > 0)
          parents_[child] = {line.pid, n};
      }
      if (std::find(std::begin(kExecs), std::end(kExecs), line.call) != std::end(kExecs))
        execs_[line.pid].push_back(n);
    }
  }

  // Whose the process was just before the line at `index`.
  Owner OwnerAt(int pid, std::size_t index) const {
    Owner owner = Owner::kLauncher;
    if (pid == root_) {
      owner = Owner::kHelper;
    } else if (const auto parent = parents_.find(pid); parent != parents_.end()) {
      // A child starts as what its parent was at the fork; what the parent runs later doesn't
      // touch it.
      owner = OwnerAt(parent->second.first, parent->second.second);
    }
    if (const auto execs = execs_.find(pid); execs != execs_.end()) {
      for (const std::size_t exec : execs->second) {
        // Strictly before, so that an exec is judged by who made it and not by what it turns the
        // process into.
        if (exec < index)
          owner = After(owner, Executed(lines_[exec]));
      }
    }
    return owner;
  }

  static std::string Executed(const Line& line) {
    return Resolve(line, line.call == "execveat" ? Target{0, 1} : Target{kNone, 0});
  }

  // A program from `programs` may be run, but After then makes the process kOther.
  [[nodiscard]] bool Allowed(const std::string& program) const {
    return Contains(rules_.launcher, program) || Contains(rules_.helpers, program) ||
           Contains(rules_.programs, program);
  }

 private:
  Owner After(Owner owner, const std::string& program) const {
    // Once outside, a process stays outside, even if it runs the launcher's or a helper's program.
    if (owner == Owner::kOther)
      return owner;
    if (Contains(rules_.launcher, program))
      return Owner::kLauncher;
    if (Contains(rules_.helpers, program))
      return Owner::kHelper;
    return Owner::kOther;
  }

  const std::vector<Line>& lines_;
  const TraceRules& rules_;
  int root_ = 0;
  std::map<int, std::pair<int, std::size_t>> parents_;
  std::map<int, std::vector<std::size_t>> execs_;
};

// A call that another process's event interrupted shows in two lines:
// "PID call(args <unfinished ...>" and "PID <... call resumed>rest"; the
// second one completes it.
std::vector<Line> ParseAll(std::string_view trace) {
  constexpr std::string_view kUnfinished = " <unfinished ...>";
  std::vector<Line> lines;
  // One entry for each pid is enough, as a thread is in one call at a time.
  std::map<int, std::string> unfinished;
  std::istringstream in{std::string(trace)};
  for (std::string text; std::getline(in, text);) {
    std::istringstream fields(text);
    int pid = 0;
    if (!(fields >> pid))
      continue;
    if (text.ends_with(kUnfinished)) {
      unfinished[pid] = text.substr(0, text.size() - kUnfinished.size());
      continue;
    }
    if (const std::size_t resumed = text.find(" resumed>");
        resumed != std::string::npos && text.find("<... ") != std::string::npos) {
      const auto begun = unfinished.find(pid);
      if (begun == unfinished.end())
        continue;
      // Skips the 9 characters of " resumed>". From 7 unlink("/a" <unfinished ...> and 7 <...
      // unlink resumed>) = 0 comes 7 unlink("/a") = 0, placed in the order where the call
      // completed.
      text = begun->second + text.substr(resumed + 9);
      unfinished.erase(begun);
    }
    if (std::optional<Line> line = Parse(text))
      lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace

// Returns the offending lines as the log has them, with split calls joined, in log order; empty
// when the rules were kept.
std::vector<std::string> TraceViolations(std::string_view trace, const TraceRules& rules) {
  const std::vector<Line> lines = ParseAll(trace);
  const Processes processes(lines, rules);
  std::vector<std::string> violations;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    if (std::find(std::begin(kExecs), std::end(kExecs), line.call) != std::end(kExecs)) {
      // Programs started by an outside process aren't checked. In either case the line is done, as
      // an exec changes no file.
      if (processes.OwnerAt(line.pid, n) != Owner::kOther &&
          !processes.Allowed(Processes::Executed(line)))
        violations.push_back(line.text);
      continue;
    }
    const auto call = std::find_if(std::begin(kCalls), std::end(kCalls),
                                   [&line](const Call& c) { return c.name == line.call; });
    if (call == std::end(kCalls) || !Writes(line, *call) ||
        processes.OwnerAt(line.pid, n) != Owner::kLauncher)
      continue;
    for (const Target& target : call->targets) {
      std::string path = Resolve(line, target);
      // An open names the file it reached; a followed link shows there.
      if (call->flags != kNone || call->name == "creat") {
        if (const std::optional<std::string> reached = DescriptorPath(line.result))
          path = *reached;
      }
      if (!NoFile(path) && !Contains(rules.writable, path)) {
        // One report for a line, even if both names of a rename break the rules.
        violations.push_back(line.text);
        break;
      }
    }
  }
  return violations;
}

// With -D the tracer can still be writing when the program has ended. A process counts as running
// from its first parsed line until its end line, and an empty log is not complete.
bool TraceComplete(std::string_view trace) {
  std::set<int> running;
  for (const Line& line : ParseAll(trace)) {
    if (line.ended)
      running.erase(line.pid);
    else
      running.insert(line.pid);
  }
  return !trace.empty() && running.empty();
}

std::vector<std::string> TraceOptions(const std::string& traceFile) {
  // The question mark lets strace accept a call that the machine's architecture lacks, as some
  // have no plain open; without it strace would refuse to start.
  std::string calls = "trace=";
  for (const Call& call : kCalls)
    calls.append("?").append(call.name).append(",");
  for (std::string_view name : kExecs)
    calls.append("?").append(name).append(",");
  for (std::string_view name : kForks)
    calls.append("?").append(name).append(",");
  // Removes the comma after the last name.
  calls.pop_back();
  // -D: the tracer is a grandchild, so the started process is the program
  // itself, with its own pid and exit code. -y: descriptors with their paths.
  // Failed calls are left out by the reader: strace's own filter for them
  // drops some calls that another process's event interrupted.
  return {"-D", "-f", "-q", "-y", "-o", traceFile, "-e", calls};
}

}  // namespace orlix::e2e
