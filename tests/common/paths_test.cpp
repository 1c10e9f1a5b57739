#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace orlix {
namespace {

TEST(PathRules, NativeRulesAreThoseOfTheBuild) {
#if defined(_WIN32)
  EXPECT_EQ(kPathSeparator, '\\');
#else
  EXPECT_EQ(kPathSeparator, '/');
#endif
  EXPECT_EQ(kPathSeparator, kNativePaths.separator);
  EXPECT_EQ(kPosixPaths.separator, '/');
  EXPECT_EQ(kWindowsPaths.separator, '\\');
}

// The folder-creation walk never creates a volume: the root, and on Windows a
// drive or a network share.
TEST(PathRules, VolumePrefixes) {
  struct Case {
    std::string_view prefix;
    bool posix, windows;
  };
  const Case cases[] = {
      {"", true, true},  // before a leading separator
      {"C:", false, true},
      {"z:", false, true},
      {"C:\\Data", false, false},
      {"C:\\Data\\A", false, false},
      {"C", false, false},
      {"CD:", false, false},
      {":", false, false},
      // The walk of \\server\share\A\B gives these prefixes in turn.
      {"\\", false, true},
      {"\\\\server", false, true},
      {"\\\\server\\share", false, true},
      {"\\\\server\\share\\A", false, false},
      {"\\\\server\\share\\A\\B", false, false},
      {"\\Data", false, false},  // a folder on the current drive
      {"/usr", false, false},
      {"/usr/share", false, false},
      {"Data", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix));
    EXPECT_EQ(kPosixPaths.IsVolumePrefix(c.prefix), c.posix);
    EXPECT_EQ(kWindowsPaths.IsVolumePrefix(c.prefix), c.windows);
  }
}

TEST(PathRules, FileNameIsThePartAfterTheFolder) {
  struct Case {
    std::string_view path, posix, windows;
  };
  const Case cases[] = {
      {"/opt/Orlix/orlix-manuals", "orlix-manuals", "orlix-manuals"},
      {"C:\\Program Files\\Orlix\\orlix-manuals.exe", "C:\\Program Files\\Orlix\\orlix-manuals.exe",
       "orlix-manuals.exe"},
      {"C:orlix.exe", "C:orlix.exe", "orlix.exe"},  // relative to the drive's folder
      {"C:\\Orlix/orlix.exe", "orlix.exe", "orlix.exe"},
      {"\\\\server\\share\\orlix.exe", "\\\\server\\share\\orlix.exe", "orlix.exe"},
      {"orlix-manuals", "orlix-manuals", "orlix-manuals"},
      {"/opt/Orlix/", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(kPosixPaths.FileName(c.path), c.posix);
    EXPECT_EQ(kWindowsPaths.FileName(c.path), c.windows);
  }
}

}  // namespace
}  // namespace orlix
