// The reader of the launcher's system call traces: which writes and starts
// break the rules of the end-to-end runs, on traces written by hand in
// strace's form.
#include "e2e/write_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orlix::e2e {
namespace {

using ::testing::ElementsAreArray;

// The four lists are filled by position, in the order writable, programs, launcher, helpers; all
// have the same type, so a swapped pair would still compile. The folder /m/var/ORLIX stands beside
// its file because paths are matched exactly: the file's entry alone would not allow the mkdir of
// its folder.
const TraceRules kRules = {
    {"/m/var/ORLIX/MODELLOG.TXT", "/m/var/ORLIX", "/m/run/ORLIX/OSITEMP.OSI"},
    {"/m/desktop/recorder"},
    {"/m/bin/launcher"},
    {"/usr/bin/setpriv", "/usr/lib/glib-2.0/gio-launch-desktop"},
};

// The start every trace of a run begins with.
constexpr std::string_view kStart =
    "100 execve(\"/usr/bin/setpriv\", [\"setpriv\", \"--\"], 0x1 /* 9 vars */) = 0\n"
    "100 execve(\"/m/bin/launcher\", [\"launcher\"], 0x1 /* 9 vars */) = 0\n";

// Every case continues kStart, where process 100 passes through the privilege wrapper and becomes
// the launcher, so its lines are checked from the first one on. Other process numbers enter
// through the result of a clone, fork or vfork.
TEST(WriteTrace, ReportsWhatTheLauncherWritesOrStartsBeyondItsRules) {
  struct Case {
    std::string_view name;
    // An owning string, since some cases are joined at run time and a view of such a temporary
    // would dangle.
    std::string lines;
    // The offending lines among them.
    std::vector<std::string> reported;
  };
  // Held without a line end, because reported lines come back without one; the same text then
  // serves as input and as expectation.
  const std::string writeHome =
      "100 openat(AT_FDCWD</w>, \"/home/u/.cache/x\", O_WRONLY|O_CREAT|O_TRUNC, 0666) = "
      "5</home/u/.cache/x>";
  // Process 101 runs this, so a case must first let 100 create 101.
  const std::string execShell =
      "101 execve(\"/bin/sh\", [\"sh\", \"-c\", \"x\"], 0x1 /* 9 vars */) = 0";
  // Names are judged by the path they reach: "OSITEMP.OSI" opened from 7</m/run/ORLIX> is
  // /m/run/ORLIX/OSITEMP.OSI, which is allowed, while "other" removed from 7</m/run> is not. A
  // split call is reported joined: "O_CREAT <unfinished ...>" and "resumed>, 0600)" become
  // "O_CREAT, 0600)". In the recorder case 103 acts before the line that names it as 101's child,
  // and still nothing may be reported.
  const Case cases[] = {
      {"the allowed files, written, created and linked to",
       "100 mkdir(\"/m/var/ORLIX\", 0777) = 0\n"
       "100 openat(AT_FDCWD</w>, \"/m/var/ORLIX/MODELLOG.TXT\", "
       "O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0666) = 5</m/var/ORLIX/MODELLOG.TXT>\n"
       "100 fchmod(5</m/var/ORLIX/MODELLOG.TXT>, 0666) = 0\n"
       "100 openat(7</m/run/ORLIX>, \"OSITEMP.OSI\", O_WRONLY|O_CREAT, 0600) = "
       "5</m/run/ORLIX/OSITEMP.OSI>\n"
       "100 unlink(\"/m/run/ORLIX/./OSITEMP.OSI\") = 0\n",
       {}},
      {"reading, failing and writing what is no file",
       "100 openat(AT_FDCWD</w>, \"/home/u/.cache/x\", O_RDONLY|O_CLOEXEC) = 5</home/u/.cache/x>\n"
       "100 openat(AT_FDCWD</w>, \"/home/u/x\", O_WRONLY|O_CREAT, 0666) = -1 EACCES (Permission "
       "denied)\n"
       "100 mkdir(\"/home/u/y\", 0700) = -1 EEXIST (File exists)\n"
       "100 openat(AT_FDCWD</w>, \"/dev/null\", O_RDWR) = 5</dev/null>\n"
       "100 ftruncate(6</memfd:xshmfence (deleted)>, 4096) = 0\n"
       "100 ftruncate(23</memfd:wayland-shm>(deleted), 1526400) = 0\n",
       {}},
      {"a file elsewhere", writeHome + "\n", {writeHome}},
      {"a folder, a rename and a mode elsewhere",
       "100 mkdir(\"/m/var/other\", 0777) = 0\n"
       "100 rename(\"/m/var/ORLIX/MODELLOG.TXT\", \"/m/var/old\") = 0\n"
       "100 chmod(\"/m\", 0777) = 0\n"
       "100 unlinkat(7</m/run>, \"other\", 0) = 0\n",
       {"100 mkdir(\"/m/var/other\", 0777) = 0",
        "100 rename(\"/m/var/ORLIX/MODELLOG.TXT\", \"/m/var/old\") = 0",
        "100 chmod(\"/m\", 0777) = 0", "100 unlinkat(7</m/run>, \"other\", 0) = 0"}},
      {"an allowed name whose open reached another file through a link",
       "100 openat(AT_FDCWD</w>, \"/m/var/ORLIX/MODELLOG.TXT\", O_WRONLY|O_TRUNC) = "
       "5</m/owned/target.txt>\n",
       {"100 openat(AT_FDCWD</w>, \"/m/var/ORLIX/MODELLOG.TXT\", O_WRONLY|O_TRUNC) = "
        "5</m/owned/target.txt>"}},
      {"a write by a thread, split by another process's event",
       "100 clone3({flags=CLONE_VM|CLONE_THREAD, exit_signal=0}, 88) = 102\n"
       "102 openat(AT_FDCWD</w>, \"/tmp/x\", O_WRONLY|O_CREAT <unfinished ...>\n"
       "100 mkdir(\"/m/var/ORLIX\", 0777) = 0\n"
       "102 <... openat resumed>, 0600) = 5</tmp/x>\n",
       {"102 openat(AT_FDCWD</w>, \"/tmp/x\", O_WRONLY|O_CREAT, 0600) = 5</tmp/x>"}},
      {"the recorder started through GIO's helper, and what it does itself",
       "100 clone(child_stack=NULL, flags=CLONE_VM|CLONE_VFORK|SIGCHLD) = 101\n"
       "101 execve(\"/usr/lib/glib-2.0/gio-launch-desktop\", [\"x\"], 0x1 /* 9 vars */) = 0\n"
       "101 execve(\"/m/desktop/recorder\", [\"recorder\"], 0x1 /* 9 vars */) = 0\n"
       "101 vfork( <unfinished ...>\n"
       "103 execve(\"/usr/bin/mv\", [\"mv\"], 0x1 /* 9 vars */) = 0\n"
       "103 rename(\"/m/desktop/a.part\", \"/m/desktop/a\") = 0\n"
       "101 <... vfork resumed>) = 103\n",
       {}},
      {"another program started by the launcher",
       "100 vfork() = 101\n" + execShell + "\n",
       {execShell}},
      {"another program started by GIO's helper",
       "100 vfork() = 101\n"
       "101 execve(\"/usr/lib/glib-2.0/gio-launch-desktop\", [\"x\"], 0x1 /* 9 vars */) = 0\n" +
           execShell + "\n",
       {execShell}},
      {"a write of the launcher's child before it starts a program",
       "100 fork() = 101\n"
       "101 creat(\"/m/stray\", 0644) = 5</m/stray>\n"
       "101 execve(\"/m/desktop/recorder\", [\"recorder\"], 0x1 /* 9 vars */) = 0\n",
       {"101 creat(\"/m/stray\", 0644) = 5</m/stray>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The comparison covers order and number, so an empty list demands that nothing at all is
    // reported, the lines of kStart included. Each case's text must end in a line end, or the exit
    // line would run into its last call.
    EXPECT_THAT(
        TraceViolations(std::string(kStart) + c.lines + "100 +++ exited with 0 +++\n", kRules),
        ElementsAreArray(c.reported));
  }
}

TEST(WriteTrace, IsCompleteOnceEveryProcessHasEnded) {
  // The launcher has exited here while 101, by now the recorder, has not: a process whose writes
  // go unchecked still keeps the trace open.
  const std::string running = std::string(kStart) +
                              "100 vfork() = 101\n"
                              "101 execve(\"/m/desktop/recorder\", [\"r\"], 0x1) = 0\n"
                              "100 +++ exited with 0 +++\n";
  // With no process seen yet, a trace that is still empty must not pass for a finished one.
  EXPECT_FALSE(TraceComplete(""));
  EXPECT_FALSE(TraceComplete(running));
  // Death by a signal ends a process just as an exit does.
  EXPECT_TRUE(TraceComplete(running + "101 +++ killed by SIGKILL +++\n"));
}

}  // namespace
}  // namespace orlix::e2e
