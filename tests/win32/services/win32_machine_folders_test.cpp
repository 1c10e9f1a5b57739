/*
 * Checks the program name and folders that Win32MachineFolders reports, both from the running
 * machine and from relocated values given to its constructor. ModuleFileName is tried on a library
 * loaded from a long path, to show that names aren't cut.
 */
#include "platform/win32/win32_machine_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/wide_text.h"
#include "service_test_support.h"

namespace orlix {
namespace {

TEST(Win32MachineFolders, TheProgramFileIsTheWholeNameOfTheRunningProgram) {
  // Empty relocation values leave the machine's own names in force.
  const Win32MachineFolders folders({});
  const std::string program = folders.ProgramFile();
  EXPECT_TRUE(program.ends_with("\\test_win32_services.exe")) << program;
  EXPECT_NE(::GetFileAttributesW(ToWide(program).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32MachineFolders, AModuleNameLongerThanTheFirstBuffersComesWhole) {
  // A copy of a library in folders deep enough that the name outgrows the
  // first buffers, wherever the build lies.
  const test::ScratchFolder scratch;
  const std::string program = ModuleFileName();
  // The + 1 keeps the separator, so the file name can be appended directly.
  const std::string library =
      program.substr(0, program.rfind('\\') + 1) + "orlix_probe_library_1.dll";
  std::string folder = scratch.Path("a-folder-name-of-forty-characters-length");
  folder += "\\another-folder-name-of-forty-characters";
  ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(ToWide(folder))));
  const std::string copy = folder + "\\the-probe-library-copied-deep.dll";
  // The fixed parts come to 115 characters with their separators, so the scratch folder has to add
  // at least 14 to get past 128.
  ASSERT_GT(copy.size(), 2 * 64u) << copy;
  ASSERT_TRUE(::CopyFileW(ToWide(library).c_str(), ToWide(copy).c_str(), FALSE)) << copy;
  const HMODULE module = ::LoadLibraryW(ToWide(copy).c_str());
  ASSERT_NE(module, nullptr) << copy;
  // Has to be read while the library is loaded, since the handle means nothing after FreeLibrary.
  // The library must also be freed before the scratch folder goes, as a loaded file can't be
  // deleted.
  const std::string name = ModuleFileName(module);
  ::FreeLibrary(module);
  EXPECT_TRUE(name.ends_with(
      "\\another-folder-name-of-forty-characters\\the-probe-library-copied-deep.dll"))
      << name;
  // The ending shows that the tail wasn't cut, the equal size that nothing is lost in front of it.
  EXPECT_EQ(name.size(), copy.size()) << name;
}

TEST(Win32MachineFolders, ShellFoldersComeWithoutATrailingSeparator) {
  const Win32MachineFolders folders({});
  for (const std::string& folder : {folders.CommonDataFolder(), folders.ProgramFilesFolder()}) {
    SCOPED_TRACE(folder);
    // Longer than a drive root such as C:\, which has three characters and would have to keep its
    // separator.
    ASSERT_GT(folder.size(), 3u);
    EXPECT_NE(folder.back(), '\\');
    const DWORD attributes = ::GetFileAttributesW(ToWide(folder).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  }
  if (test::RunningUnderWine()) {
    EXPECT_EQ(folders.CommonDataFolder(), "C:\\ProgramData");
    // Wine's prefix is a 64-bit Windows: a 32-bit program gets the 32-bit
    // program files, where the maker's 32-bit installers put the manuals.
#if defined(_WIN64)
    EXPECT_EQ(folders.ProgramFilesFolder(), "C:\\Program Files");
#else
    EXPECT_EQ(folders.ProgramFilesFolder(), "C:\\Program Files (x86)");
#endif
  }
}

TEST(Win32MachineFolders, RelocatedFoldersTakeThePlaceOfTheMachines) {
  // Program file, common data and program files, in that order. Only the second ends in a
  // separator, which is dropped from the result.
  const Win32MachineFolders folders(
      {"C:\\Tests\\Launcher\\orlix-manuals.exe", "C:\\Tests\\Data\\", "C:\\Tests\\Programs"});
  EXPECT_EQ(folders.ProgramFile(), "C:\\Tests\\Launcher\\orlix-manuals.exe");
  EXPECT_EQ(folders.CommonDataFolder(), "C:\\Tests\\Data");
  EXPECT_EQ(folders.ProgramFilesFolder(), "C:\\Tests\\Programs");
}

}  // namespace
}  // namespace orlix
