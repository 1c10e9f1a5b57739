#include "catalogue/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

using test::FakeMachine;

TEST(Folders, ProgramFolderAndManualRootFollowTheProgram) {
  FakeMachine machine;
  const Services& services = machine.services();
  EXPECT_EQ(GetProgramFolder(services), machine.ProgramFolder());
  EXPECT_EQ(GetManualRoot(services, "XP-100"), machine.ManualBase() + "XP-100/");
  EXPECT_EQ(GetProgramFilesFolder(services), machine.root() + "/opt/");
}

TEST(Folders, ProgramInstalledElsewhereFindsProductsBesideItsOwnFolder) {
  FakeMachine machine;
  const std::string elsewhere = machine.root() + "/srv/Vendor Manuals/bin";
  test::WriteFile(elsewhere + "/orlix-manuals", "");
  std::filesystem::remove(machine.options().programLink);
  std::filesystem::create_symlink(elsewhere + "/orlix-manuals", machine.options().programLink);
  EXPECT_EQ(GetManualRoot(machine.services(), "P"), machine.root() + "/srv/Vendor Manuals/P/");
}

TEST(Folders, FallsBackToTheProgramFilesFolderWhenTheProgramCantBeLookedUp) {
  struct Case {
    const char* name;
    std::string programFile;  // relative to the machine's root; empty: no link at all
  };
  const Case cases[] = {
      {"no link", ""},
      {"program folder gone", "/gone/orlix-manuals"},
      // 1023 units are accepted as a name, but the finder refuses 260 and more.
      {"folder of 260 characters",
       "/" + std::string(200, 'd') + "/" + std::string(100, 'e') + "/orlix-manuals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    std::filesystem::remove(machine.options().programLink);
    if (!c.programFile.empty()) {
      const std::string target = machine.root() + c.programFile;
      if (std::string(c.name) != "program folder gone")
        test::WriteFile(target, "");
      std::filesystem::create_symlink(target, machine.options().programLink);
    }
    EXPECT_EQ(GetManualRoot(machine.services(), "P"),
              machine.root() + "/opt/Orlix Software/Orlix Manual/P/");
  }
}

TEST(Folders, ProgramNameOf1024CharactersGivesNoProgramFolder) {
  FakeMachine machine;
  std::filesystem::remove(machine.options().programLink);
  const std::string prefix = machine.root() + "/";
  // The link need not resolve: only its text is the program's name.
  const auto linkTo = [&](std::size_t length) {
    std::filesystem::remove(machine.options().programLink);
    std::string target = prefix + std::string(length - prefix.size(), 'x');
    for (std::size_t i = prefix.size() + 200; i < target.size(); i += 200)
      target[i] = '/';
    std::filesystem::create_symlink(target, machine.options().programLink);
    return target;
  };
  const std::string accepted = linkTo(1023);
  EXPECT_EQ(GetProgramFolder(machine.services()), accepted.substr(0, accepted.rfind('/')));
  linkTo(1024);
  EXPECT_EQ(GetProgramFolder(machine.services()), "");
}

TEST(Folders, ExistenceTests) {
  FakeMachine machine;
  const Services& services = machine.services();
  machine.AddCatalogue("P", "opeg", "EN");
  const std::string folder = machine.CategoryFolder("P", "opeg", "EN");
  struct Case {
    std::string path;
    bool file, folderExists;
  };
  const Case cases[] = {
      {folder, true, true},
      {folder + "/", false, true},  // find-first never matches a trailing separator
      {folder + "/MANUINFO.XML", true, false},
      {folder + "/manuinfo.xml", true, false},  // names match ignoring ASCII case
      {machine.ManualBase() + "p/OPEG/en/MANUINFO.XML", true, false},
      {folder + "/MANU*.XML", true, false},
      {folder + "/MANUINF?.XML", true, false},
      {folder + "/*.pdf", false, false},
      {folder + "/MISSING.XML", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(services, c.path), c.file);
    EXPECT_EQ(FolderExists(services, c.path), c.folderExists);
  }
}

}  // namespace
}  // namespace orlix
