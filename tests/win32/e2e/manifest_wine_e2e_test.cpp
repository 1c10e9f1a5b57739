// The installed Windows program's manifest at work under Wine: set to each
// Windows version the manifest names, Wine reports that version to the
// program as Windows does, so the online address's OSV says what the
// machine runs (without the manifest, Windows 8.1 and later say 6.2).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "win32/e2e/wine_end_to_end.h"

namespace orlix::e2e::wine {
namespace {

using ::testing::HasSubstr;

constexpr std::string_view kWineKey = "HKEY_CURRENT_USER\\Software\\Wine";

// The Windows version Wine plays for the prefix, for one scope; the value is
// absent again after it, as the suite's prefix has it.
class WineVersion {
 public:
  WineVersion(WinePrefix& prefix, std::string_view version) : prefix_(prefix) {
    ok_ = prefix_.ImportRegistry("[" + std::string(kWineKey) + "]\n\"Version\"=\"" +
                                 std::string(version) + "\"\n");
  }
  ~WineVersion() {
    EXPECT_TRUE(prefix_.ImportRegistry("[" + std::string(kWineKey) + "]\n\"Version\"=-\n"));
  }
  WineVersion(const WineVersion&) = delete;
  WineVersion& operator=(const WineVersion&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }

 private:
  WinePrefix& prefix_;
  bool ok_ = false;
};

using WineManifest = WineEndToEnd;

TEST_F(WineManifest, TheOnlineAddressReportsTheWindowsVersionTheMachineRuns) {
  // Wine's own setting must be unset before, or restoring it would lose it.
  ASSERT_NE(launcher_->prefix().Run("reg", {"query", std::string(kWineKey), "/v", "Version"}), 0)
      << "the suite's prefix already sets a Windows version";
  struct Case {
    std::string_view wineVersion;
    std::string_view osv;
  };
  const Case cases[] = {
      {"win7", "WIN64_6.1"},
      {"win8", "WIN64_6.2"},
      {"win81", "WIN64_6.3"},
      {"win10", "WIN64_10.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wineVersion);
    launcher_ = std::make_unique<WineLauncher>();
    // A sole manual whose file is missing: its online address opens at once.
    launcher_->Product("A", {"opeg"});
    std::filesystem::remove(launcher_->ManualBase() + "/A/opeg/EN/A-opeg.pdf");
    const WineVersion version(launcher_->prefix(), c.wineVersion);
    ASSERT_TRUE(version.ok());

    run_ = launcher_->Start({}, "en_US.UTF-8", {"ORLIX_REDIRECTOR_HOST=redirect.test"});
    ASSERT_TRUE(launcher_->WaitForLaunches(1)) << Log();
    const Arguments launch = launcher_->Launches().front();
    ASSERT_EQ(launch.size(), 2U);
    EXPECT_EQ(launch[0], "web");
    EXPECT_THAT(launch[1], HasSubstr("&OSV=" + std::string(c.osv) + "&EXE=orlix-manuals&"));
    EXPECT_EQ(run_->WaitForExit(), 0) << Log();
  }
}

}  // namespace
}  // namespace orlix::e2e::wine
