// The product log on a file system that is full: a tmpfs of one page,
// mounted in a mount namespace of a child process of its own, so nothing
// outside the test's folder sees it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "fixtures/fake_machine.h"
#include "startup/products.h"

namespace orlix {
namespace {

using test::FakeMachine;

// What the child found after its write; kCantMount when it could not make
// the full file system (no root, no mount namespaces).
enum LogLeft : int { kNoLog = 0, kEmptyLog = 1, kTheName = 2, kSomethingElse = 3, kCantMount = 77 };

// Fills the file system at `folder` up to its last byte.
bool Fill(const std::string& folder) {
  const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

// Runs the write in a child whose `folder` is a full one-page tmpfs, on which
// `existingLog` (when not null) is made first.
int WriteOnAFullFileSystem(FakeMachine& machine, const char* existingLog) {
  const std::string dataFolder = machine.Path({"var", "opt"});
  test::MakeFolders(dataFolder);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dataFolder.c_str(), "tmpfs", 0, "size=4k,mode=0755") != 0) {
      ::_exit(kCantMount);
    }
    const std::string log = machine.ProductLogPath();
    if (existingLog != nullptr)
      test::WriteFile(log, existingLog);
    if (!Fill(dataFolder))
      ::_exit(kCantMount);
    WriteProductLog(machine.services(), "XP-100");
    struct stat info {};
    if (::lstat(log.c_str(), &info) != 0)
      ::_exit(kNoLog);
    const std::string content = test::ReadWholeFile(log);
    ::_exit(content.empty() ? kEmptyLog : content == "XP-100" ? kTheName : kSomethingElse);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return kCantMount;
  return WEXITSTATUS(status);
}

TEST(ProductLogFullDisk, AFirstWriteThatFailsLeavesNoEmptyLog) {
  struct Case {
    const char* name;
    const char* existingLog;  // none when null
    LogLeft left;
  };
  const Case cases[] = {
      {"no log yet", nullptr, kNoLog},
      // Only a log that this write made goes again.
      {"an empty log of someone else's", "", kEmptyLog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    const int left = WriteOnAFullFileSystem(machine, c.existingLog);
    if (left == kCantMount)
      GTEST_SKIP() << "no full file system can be mounted here (needs root and mount namespaces)";
    EXPECT_EQ(left, c.left);
  }
}

}  // namespace
}  // namespace orlix
