// The installed launcher where its libraries and its product log are not
// what they should be: a pipe in place of a library never blocks a start, a
// product log with a second name is never written, and the folders it
// creates for the log are reachable by every user whatever the umask.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class EndToEndSafety : public EndToEnd {};

TEST_F(EndToEndSafety, APipeInPlaceOfALibraryNeverBlocksAStart) {
  struct Case {
    std::string_view name;
    // In the program folder.
    std::string_view file;
    // Without the window system module nothing can show.
    bool window;
  };
  const Case cases[] = {
      {"the usage library", "libutally7.so", true},
      {"the window system module", "orlix-qt-host.so", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg"});
    const std::string path = launcher.machine().ProgramFolder() + "/" + std::string(c.file);
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);

    // A start that blocked would also keep every later one from starting.
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start);
      const auto run = launcher.Start(display());
      if (c.window) {
        EXPECT_EQ(OpenFirst(launcher, *run), launcher.ManualPath("A", "opeg"));
      } else {
        EXPECT_TRUE(run->EndsWithoutAWindow(kTitle)) << run->Log();
        EXPECT_EQ(run->process().WaitForExit(), 0) << run->Log();
      }
    }
  }
}

TEST_F(EndToEndSafety, AProductLogWithASecondNameIsNeverWritten) {
  InstalledLauncher launcher;
  launcher.Product("A", {"opeg", "useg"});
  launcher.Product("B", {"netg", "admg"});
  const std::string target = launcher.machine().root() + "/owned/target.txt";
  test::WriteFile(target, "untouched");
  test::MakeFolders(fs::path(launcher.machine().ProductLogPath()).parent_path().string());
  fs::create_hard_link(target, launcher.machine().ProductLogPath());

  const auto run = launcher.Start(display(), {"/DRV", "B"});
  const std::optional<WindowId> window = run->WaitForWindow();
  ASSERT_TRUE(window) << run->Log();
  EXPECT_EQ(run->Close(*window), 0) << run->Log();
  EXPECT_EQ(test::ReadWholeFile(target), "untouched");

  // Not remembered: the next start shows the first product.
  const auto next = launcher.Start(display());
  EXPECT_EQ(OpenFirst(launcher, *next), launcher.ManualPath("A", "opeg"));
}

TEST_F(EndToEndSafety, TheProductLogsFoldersAreReachableUnderAPrivateUmask) {
  InstalledLauncher launcher;
  launcher.Product("A", {"opeg", "useg"});
  launcher.Product("B", {"netg", "admg"});

  const mode_t previous = umask(077);
  const auto run = launcher.Start(display(), {"/DRV", "B"});
  umask(previous);
  const std::optional<WindowId> window = run->WaitForWindow();
  ASSERT_TRUE(window) << run->Log();
  EXPECT_EQ(run->Close(*window), 0) << run->Log();

  EXPECT_EQ(launcher.ProductLog(), "B");
  EXPECT_THAT(launcher.machine().ProductLogModes(), ElementsAre(0755, 01777, 0666));
}

}  // namespace
}  // namespace orlix::e2e
