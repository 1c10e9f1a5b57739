// The installed launcher killed in the middle of rewriting the product log,
// as by a power cut: the next start still finds the product just chosen.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

class EndToEndInterrupted : public EndToEnd {};

TEST_F(EndToEndInterrupted, AKillBeforeTheLogIsCutLeavesTheNewNameOnItsFirstLine) {
  InstalledLauncher launcher;
  // The new name run into the old one's tail would name the second product.
  for (const char* key : {"XP-100", "XP-1000 Series Wide", "XP-9000 Series Wide"})
    launcher.Product(key, {"opeg", "useg"});
  launcher.WriteProductLog("XP-9000 Series Wide");

  launcher.KillAt("ftruncate");
  {
    const auto run = launcher.Start(display(), {"/DRV", "XP-100"});
    EXPECT_EQ(run->process().WaitForExit(), -1) << "not killed:\n" << run->Log();
  }
  const std::optional<std::string> log = launcher.ProductLog();
  ASSERT_TRUE(log);
  EXPECT_EQ(log->substr(0, log->find('\n')), "XP-100") << *log;

  launcher.KillAt("");
  const auto next = launcher.Start(display());
  EXPECT_EQ(OpenFirst(launcher, *next), launcher.ManualPath("XP-100", "opeg"));
  EXPECT_EQ(launcher.ProductLog(), log) << "reading leaves the log as it is";
}

}  // namespace
}  // namespace orlix::e2e
