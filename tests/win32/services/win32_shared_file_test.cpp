#include <gtest/gtest.h>

#include "platform/win32/win32_file_system.h"
#include "service_test_support.h"

// The product log's file as the Windows program writes it. What can't be
// made to happen here: a write that fails after the file was created (a full
// disk), and an end of the process between the write and the cut.
namespace orlix {
namespace {

TEST(Win32SharedFile, IsCreatedHoldingItsContentAndRewrittenToTheNewContentAlone) {
  const test::ScratchFolder dir;
  const Win32FileSystem files;
  const std::string log = dir.Path("MODELLOG.TXT");
  ASSERT_TRUE(files.CreateSharedFile(log, "XP-9000 Series Wide"));
  EXPECT_EQ(test::ReadWholeFile(log), "XP-9000 Series Wide");
  EXPECT_FALSE(files.CreateSharedFile(log, "XP-100"));
  EXPECT_EQ(test::ReadWholeFile(log), "XP-9000 Series Wide") << "an existing file stays as it is";
  EXPECT_TRUE(files.RewriteFile(log, "XP-100"));
  EXPECT_EQ(test::ReadWholeFile(log), "XP-100");
  EXPECT_TRUE(files.RewriteFile(log, "XP-100 Series"));
  EXPECT_EQ(test::ReadWholeFile(log), "XP-100 Series");
}

}  // namespace
}  // namespace orlix
