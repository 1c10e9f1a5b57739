// The installed launcher where its window system can't be loaded, or where
// it starts with few file descriptors: it says why on standard error rather
// than ending in silence, and a low descriptor limit does not keep the
// window from opening a manual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::MatchesRegex;

class EndToEndModule : public EndToEnd {};

TEST_F(EndToEndModule, AWindowSystemModuleThatCantBeLoadedIsNamedOnStandardError) {
  struct Case {
    std::string_view name;
    // Puts something in place of the module at `path`.
    void (*replace)(const std::string& path);
    // What the line gives as the reason.
    std::string_view reason;
  };
  const Case cases[] = {
      {"missing", [](const std::string& path) { fs::remove(path); }, "No such file or directory"},
      {"truncated",
       [](const std::string& path) {
         const std::string bytes = test::ReadWholeFile(path);
         test::WriteFile(path, bytes.substr(0, 4096));
       },
       ".+"},
      {"not a library", [](const std::string& path) { test::WriteFile(path, "not a library\n"); },
       ".+"},
      {"a pipe",
       [](const std::string& path) {
         fs::remove(path);
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg"});
    const std::string path = launcher.machine().ProgramFolder() + "/orlix-qt-host.so";
    c.replace(path);

    const auto run = launcher.Start(display());
    EXPECT_TRUE(run->EndsWithoutAWindow(kTitle)) << run->Log();
    EXPECT_EQ(run->process().WaitForExit(), 0) << run->Log();
    EXPECT_THAT(run->Log(), MatchesRegex("orlix-manuals: cannot load the window system module "
                                         "\"[^\n]*/orlix-qt-host.so\": " +
                                         std::string(c.reason) + "\n"));
  }
}

// GLib needs descriptors for its wake-ups once the window runs; a session
// that starts programs with a small soft limit still lets them raise it.
TEST_F(EndToEndModule, ALowDescriptorLimitStillOpensTheManual) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 256)
    GTEST_SKIP() << "the hard limit of this session is " << limit.rlim_max;
  InstalledLauncher launcher;
  launcher.Product("A", {"opeg", "useg"});
  // By its full name, which the trace's rules know it by.
  std::string prlimit;
  for (const std::string_view folder : {"/usr/bin", "/bin"}) {
    if (fs::exists(std::string(folder) + "/prlimit")) {
      prlimit = std::string(folder) + "/prlimit";
      break;
    }
  }
  ASSERT_FALSE(prlimit.empty()) << "util-linux's prlimit is missing";
  launcher.StartThrough({prlimit, "--nofile=16:", "--"});
  const auto run = launcher.Start(display());
  EXPECT_EQ(OpenFirst(launcher, *run), launcher.ManualPath("A", "opeg"));
}

}  // namespace
}  // namespace orlix::e2e
