// The installed launcher, run as an ordinary user, on an installation with
// folders and files that user may not read or write: each gives its quiet
// outcome, and the window, where one shows, still answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

namespace fs = std::filesystem;

class EndToEndUnreadable : public EndToEnd {};

void Deny(const std::string& path, mode_t mode = 0) {
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

TEST_F(EndToEndUnreadable, AnUnreachablePartOfTheInstallationGivesItsQuietOutcome) {
  struct Opens {
    std::string_view key;
    std::string_view category;
  };
  struct Case {
    std::string_view name;
    std::function<void(InstalledLauncher&)> deny;
    Arguments arguments;
    // Empty: the startup message shows instead of the window.
    std::optional<Opens> opens;
    std::string_view title = kTitle;
    std::string_view language = "EN";
  };
  const Case cases[] = {
      {"the products store",
       [](InstalledLauncher& launcher) { Deny(launcher.machine().StoreFolder()); },
       {},
       std::nullopt},
      // Listed and found without reading inside it, as nothing there is read.
      {"a product's folder in the store",
       [](InstalledLauncher& launcher) { Deny(launcher.machine().StoreFolder() + "/A"); },
       {},
       Opens{"A", "opeg"}},
      {"a product's manual folder",
       [](InstalledLauncher& launcher) { Deny(launcher.machine().ManualBase() + "A"); },
       {},
       Opens{"B", "opeg"}},
      {"a category folder",
       [](InstalledLauncher& launcher) { Deny(launcher.machine().ManualBase() + "A/opeg"); },
       {},
       Opens{"A", "useg"}},
      // DRV would write the log; the window shows all the same.
      {"the product log's folder, not writable",
       [](InstalledLauncher& launcher) {
         const std::string folder =
             fs::path(launcher.machine().ProductLogPath()).parent_path().string();
         test::MakeFolders(folder);
         Deny(folder, 0555);
       },
       {"/DRV", "B"},
       Opens{"B", "opeg"}},
      // No library beside it either: the built-in texts, whose title is
      // the English one in every language.
      {"the text file",
       [](InstalledLauncher& launcher) {
         Deny(launcher.machine().ProgramFolder() + "/LOCALIZE.XML");
       },
       {"/LA", "FR"},
       Opens{"A", "opeg"},
       kTitle,
       "FR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg"}, c.language);
    launcher.Product("B", {"opeg", "netg"}, c.language);
    std::string reason;
    if (!launcher.RunUnprivileged(reason))
      GTEST_SKIP() << reason;
    c.deny(launcher);

    const auto run = launcher.Start(display(), c.arguments);
    if (!c.opens) {
      EXPECT_TRUE(ShowsTheMessage(*run)) << run->Log();
      EXPECT_THAT(launcher.Launches(), ::testing::IsEmpty());
    } else {
      EXPECT_EQ(OpenFirst(launcher, *run, c.title),
                launcher.ManualPath(c.opens->key, c.opens->category, c.language));
    }
    EXPECT_EQ(launcher.ProductLog(), std::nullopt);
  }
}

}  // namespace
}  // namespace orlix::e2e
