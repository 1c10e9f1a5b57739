// Libraries that can't be loaded: every truncated copy of a real one is
// refused with a reason instead of ending the process when it is mapped.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/fake_machine.h"
#include "fixtures/usage_journal.h"
#include "platform/linux/dl_library_loader.h"

namespace orlix {
namespace {

TEST(DlLibraryDamage, TruncatedOrForeignFilesAreRefusedWithAReason) {
  test::FakeMachine machine;
  const std::string whole = test::ReadWholeFile(test::kTestUsageLibrary);
  ASSERT_GT(whole.size(), 8192u);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"its ELF header only", whole.substr(0, 64)},
      {"its first page", whole.substr(0, 4096)},
      {"text", "not a library\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = machine.ProgramFolder() + "/libutally7.so";
    test::WriteFile(path, c.bytes);
    LibraryFile file = LoadLibraryFile(path);
    EXPECT_EQ(file.handle, nullptr);
    EXPECT_FALSE(file.error.empty());
    EXPECT_FALSE(file.fd.valid());
  }
  test::WriteFile(machine.ProgramFolder() + "/libutally7.so", whole);
  LibraryFile loaded = LoadLibraryFile(machine.ProgramFolder() + "/libutally7.so");
  EXPECT_NE(loaded.handle, nullptr);
  EXPECT_EQ(loaded.error, "");
  UnloadLibraryFile(loaded);
}

}  // namespace
}  // namespace orlix
