/*
 * Checks what the system information service reports about Windows, about the version resource of
 * a file and about the hosts to contact. The version is read from this test program itself, whose
 * resource has known numbers.
 */
#include "platform/win32/win32_system_info.h"

#include <gtest/gtest.h>

#include "opening/online_address.h"
#include "platform/win32/win32_machine_folders.h"
#include "service_test_support.h"

namespace orlix {
namespace {

TEST(Win32SystemInfo, TheSystemIsA64BitWindows) {
  // The version is compared as major times 100 plus minor: 6.1 gives 601 and 10.0 gives 1000.
  const OperatingSystemVersion os = MakeWin32SystemInfo({}, {})->OperatingSystem();
  EXPECT_EQ(os.family, "WIN");
  EXPECT_EQ(os.wordWidth, 64);
  // Windows 7 is the oldest system the launcher runs on.
  EXPECT_GE(os.major * 100 + os.minor, 601);
  if (test::RunningUnderWine()) {
    // A fresh Wine prefix says it is Windows 7.
    EXPECT_EQ(os.major, 6);
    EXPECT_EQ(os.minor, 1);
  }
}

TEST(Win32SystemInfo, TheFileVersionComesFromTheVersionResource) {
  test::ScratchFolder dir;
  dir.Write("plain.txt", "no resource here");
  struct Case {
    std::string file;
    std::string version;
  };
  // A file without a version resource, a missing file and an empty name give the same empty text,
  // so callers see no error.
  const Case cases[] = {
      {ModuleFileName(), "1, 2, 3, 4"},
      {dir.Path("plain.txt"), ""},
      {dir.Path("missing.exe"), ""},
      {"", ""},
  };
  const auto system = MakeWin32SystemInfo({}, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(system->FileVersionText(c.file), c.version);
  }
  // The four numbers take one byte apiece, the first in the highest: 1, 2, 3, 4 gives 0x01020304.
  EXPECT_EQ(PackFileVersion(system->FileVersionText(ModuleFileName())), 0x01020304);
}

TEST(Win32SystemInfo, HostsAreTheBuildsUnlessGiven) {
  // An empty host stands for "not given" and is replaced by the build's default.
  const auto defaults = MakeWin32SystemInfo({}, {});
  EXPECT_EQ(defaults->RedirectorHost(), ORLIX_TEST_DEFAULT_REDIRECTOR_HOST);
  EXPECT_EQ(defaults->DownloadHost(), ORLIX_TEST_DEFAULT_DOWNLOAD_HOST);
  const auto given = MakeWin32SystemInfo("redirect.example", "download.example");
  EXPECT_EQ(given->RedirectorHost(), "redirect.example");
  EXPECT_EQ(given->DownloadHost(), "download.example");
}

}  // namespace
}  // namespace orlix
