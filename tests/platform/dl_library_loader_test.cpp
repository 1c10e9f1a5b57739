/*
 * Checks where the Linux library loader takes a library from, which names it refuses and that it
 * unloads what it loaded. Most tests copy one small test library into folders of a fake machine,
 * load it by name and look up in the process's memory map which file the code really came from.
 * The refusals are set up so that a matching file does exist wherever a careless lookup would find
 * it.
 */
#include "platform/linux/dl_library_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "fixtures/fake_machine.h"
#include "fixtures/linux_machine.h"
#include "fixtures/usage_journal.h"

namespace orlix {
namespace {

namespace fs = std::filesystem;
using test::FakeMachine;
using test::TempDir;

// Found by bare name on every glibc system, and loaded already.
constexpr std::string_view kSystemLibrary = "libm.so.6";

// Replaces a file that is already there. A failed assertion leaves only this helper, so the
// calling test carries on with the failure recorded.
void Install(const std::string& path) {
  test::MakeFolders(fs::path(path).parent_path().string());
  std::error_code error;
  fs::copy_file(test::kTestUsageLibrary, path, fs::copy_options::overwrite_existing, error);
  ASSERT_FALSE(error) << path << ": " << error.message();
}

// The file a loaded entry point came from, as the process maps it: the
// dynamic linker knows a library by the name it was loaded through, which
// need not be the file's.
std::string FileOf(SharedLibrary::AnyFunction function) {
  if (function == nullptr)
    return {};
  const auto address = reinterpret_cast<std::uintptr_t>(function);
  std::ifstream maps("/proc/self/maps");
  // start-end permissions offset device inode path
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::string skipped;
    // Skips permissions, offset, device and inode. The rest of the line is then read whole, which
    // keeps blanks in a path; an anonymous mapping has none and leaves it empty.
    fields >> std::hex >> start >> dash >> end >> skipped >> skipped >> skipped >> skipped;
    std::string path;
    std::getline(fields >> std::ws, path);
    // The end address is exclusive, so an address on a border belongs to the following mapping.
    if (start <= address && address < end)
      return path;
  }
  return {};
}

// Works in another folder until the end of the scope.
class WorkingFolder {
 public:
  // The old folder is saved in the initializer, before the body changes it.
  explicit WorkingFolder(const std::string& path) : previous_(fs::current_path()) {
    fs::current_path(path);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    // The overload with an error code is used because a destructor must not throw.
    fs::current_path(previous_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  fs::path previous_;
};

TEST(DlLibraryLoader, LoadsTheProgramFoldersCopyAndUnloadsItWithTheObject) {
  FakeMachine machine;
  const std::string path = machine.ProgramFolder() + "/libutally7.so";
  Install(path);
  auto library = machine.services().libraries.Load("libutally7.so");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(FileOf(library->Function("IncrementLogFile")), path);
  EXPECT_EQ(library->Function("NoSuchEntryPoint"), nullptr);
  EXPECT_EQ(library->Function(""), nullptr);
  // Nine characters with a NUL after "ReadLog". Passed on as a C string the name would be cut
  // there and could match the real function.
  EXPECT_EQ(library->Function(std::string_view("ReadLog\0x", 9)), nullptr);
  EXPECT_EQ(::dlerror(), nullptr);  // failures leave no message behind

  library.reset();
  // RTLD_NOLOAD gives a handle only if the library is still in the process, so null proves that it
  // was unloaded.
  EXPECT_EQ(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(DlLibraryLoader, ProgramFolderComesBeforeTheSystemsSearch) {
  FakeMachine machine;
  {
    // Nothing in the program folder: the dynamic linker's search finds it.
    const auto library = machine.services().libraries.Load(kSystemLibrary);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->Function("cos"), nullptr);
  }
  const std::string copy = machine.ProgramFolder() + "/" + std::string(kSystemLibrary);
  Install(copy);
  const auto library = machine.services().libraries.Load(kSystemLibrary);
  ASSERT_NE(library, nullptr);
  // The copy is the test library under the system library's name. The real libm has no
  // IncrementLogFile, so finding it shows that the program folder won although libm was already
  // loaded.
  EXPECT_EQ(FileOf(library->Function("IncrementLogFile")), copy);
}

TEST(DlLibraryLoader, LibrariesLoadedOneAfterTheOtherStayApart) {
  FakeMachine machine;
  const std::string first = machine.ProgramFolder() + "/libutally7.so";
  const std::string second = machine.ProgramFolder() + "/libother.so";
  Install(first);
  Install(second);
  // Both files have the same content, so only their paths tell them apart. The second round loads
  // them again after the first round's handles were released.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto one = machine.services().libraries.Load("libutally7.so");
    const auto other = machine.services().libraries.Load("libother.so");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(FileOf(one->Function("IncrementLogFile")), first);
    EXPECT_EQ(FileOf(other->Function("IncrementLogFile")), second);
  }
}

TEST(DlLibraryLoader, MissingLibraryGivesNull) {
  FakeMachine machine;
  EXPECT_EQ(machine.services().libraries.Load("libutally7.so"), nullptr);
  EXPECT_EQ(machine.services().libraries.Load("libno-such-library.so"), nullptr);
  // A file that is no library.
  machine.AddProgramFile("libutally7.so", "not an ELF file");
  EXPECT_EQ(machine.services().libraries.Load("libutally7.so"), nullptr);
  EXPECT_EQ(::dlerror(), nullptr);
}

TEST(DlLibraryLoader, APipeOrAFolderInTheProgramFolderIsNoLibrary) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "folder");
    FakeMachine machine;
    const std::string path = machine.ProgramFolder() + "/libutally7.so";
    if (pipe)
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      test::MakeFolders(path);
    // Opening a pipe to read would wait for a writer.
    EXPECT_EQ(machine.services().libraries.Load("libutally7.so"), nullptr);
  }
}

TEST(DlLibraryLoader, RefusesAnythingButAPlainFileName) {
  FakeMachine machine;
  // Real libraries lie in the program folder and in its subfolder, so a null below comes from the
  // name and not from a missing file.
  Install(machine.ProgramFolder() + "/libutally7.so");
  Install(machine.ProgramFolder() + "/sub/libutally7.so");
  // The entry with a NUL is 16 characters long; cut at the NUL it would be "libutally7.so", which
  // is installed.
  const std::string names[] = {
      test::kTestUsageLibrary,
      "sub/libutally7.so",
      "./libutally7.so",
      "../Launcher/libutally7.so",
      std::string("libutally7.so\0/x", 16),
      "",  // would be the program itself
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(machine.services().libraries.Load(name), nullptr);
  }
}

TEST(DlLibraryLoader, NeverLoadsFromTheWorkingFolder) {
  TempDir working;
  Install(working / "libutally7.so");
  Install(working / "bin/libutally7.so");
  struct Case {
    const char* name;
    std::string programTarget;  // empty: the program can't be found
  };
  // The last target is a relative path. Taken from the working folder it would make "bin" the
  // program folder, and a library is waiting there.
  const Case cases[] = {
      {"installed program", "installed"},
      {"program unknown", ""},
      {"program named relative to the working folder", "bin/orlix-manuals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    const std::string link = machine.root() + "/program-link";
    // The word stands for the machine's own program folder, whose path is known only once the
    // machine exists. With an empty target no link is made, so the program link points to nothing.
    if (c.programTarget == "installed") {
      fs::create_symlink(machine.ProgramFolder() + "/orlix-manuals", link);
    } else if (!c.programTarget.empty()) {
      fs::create_symlink(c.programTarget, link);
    }
    machine.platform().options.programLink = link;
    // Declared last, so the previous folder is restored before the machine and the temporary
    // folder are destroyed.
    WorkingFolder inside(working.path());
    EXPECT_EQ(machine.services().libraries.Load("libutally7.so"), nullptr);
  }
}

}  // namespace
}  // namespace orlix
