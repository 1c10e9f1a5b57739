/*
 * Checks how the program's own location leads to the folders of the installed manuals, and how
 * files and folders are tested for existence. Each test builds its own FakeMachine, points it at a
 * program file and passes its services to the functions. When the program's folder can be found,
 * the manual root lies beside it; otherwise it lies under the program files folder.
 */
#include "catalogue/folders.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fixtures/fake_machine.h"
#include "platform/paths.h"

namespace orlix {
namespace {

using test::FakeMachine;

TEST(Folders, ProgramFolderAndManualRootFollowTheProgram) {
  FakeMachine machine;
  const Services& services = machine.services();
  EXPECT_EQ(GetProgramFolder(services), machine.ProgramFolder());
  EXPECT_EQ(GetManualRoot(services, "XP-100"), machine.ManualBase() + "XP-100" + kPathSeparator);
  EXPECT_EQ(GetProgramFilesFolder(services), machine.Path({"opt", ""}));
}

TEST(Folders, ProgramInstalledElsewhereFindsProductsBesideItsOwnFolder) {
  FakeMachine machine;
  // The last folder of the program's path is replaced by the product: from srv/Vendor Manuals/bin
  // the root for P becomes srv/Vendor Manuals/P, with a separator at the end.
  const std::string elsewhere = machine.Path({"srv", "Vendor Manuals", "bin"});
  test::WriteFile(test::JoinPath({elsewhere, "orlix-manuals"}), "");
  machine.SetProgramFile(test::JoinPath({elsewhere, "orlix-manuals"}));
  EXPECT_EQ(GetManualRoot(machine.services(), "P"),
            machine.Path({"srv", "Vendor Manuals", "P", ""}));
}

TEST(Folders, FallsBackToTheProgramFilesFolderWhenTheProgramCantBeLookedUp) {
  struct Case {
    const char* name;
    std::vector<std::string> programFile;  // below the machine's root; empty: none at all
  };
  const Case cases[] = {
      {"no link", {}},
      {"program folder gone", {"gone", "orlix-manuals"}},
      // 1023 units are accepted as a name, but the finder refuses 260 and more.
      {"folder of 260 characters", {std::string(200, 'd'), std::string(100, 'e'), "orlix-manuals"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    // The first case has no parts and keeps this empty name, so it runs with no program file.
    machine.SetProgramFile("");
    if (!c.programFile.empty()) {
      std::string target = machine.root();
      for (const std::string& part : c.programFile)
        target = test::JoinPath({target, part});
      // The long folder really exists, so only its length can make the lookup fail: 200 + 1 + 100
      // characters already exceed 260 before the machine's root is counted.
      if (std::string(c.name) != "program folder gone")
        test::WriteFile(target, "");
      machine.SetProgramFile(target);
    }
    EXPECT_EQ(GetManualRoot(machine.services(), "P"),
              machine.Path({"opt", "Orlix Software", "Orlix Manual", "P", ""}));
  }
}

TEST(Folders, ProgramNameOf1024CharactersGivesNoProgramFolder) {
  FakeMachine machine;
  const std::string prefix = machine.root() + kPathSeparator;
  // The file need not exist: only its name is the program's name.
  const auto linkTo = [&](std::size_t length) {
    // The filler makes up the difference, so the whole path, root included, has exactly the
    // requested length.
    std::string target = prefix + std::string(length - prefix.size(), 'x');
    // A separator at every 200th character keeps each name below the 255 that common file systems
    // allow.
    for (std::size_t i = prefix.size() + 200; i < target.size(); i += 200)
      target[i] = kPathSeparator;
    machine.SetProgramFile(target);
    return target;
  };
  const std::string accepted = linkTo(1023);
  EXPECT_EQ(GetProgramFolder(machine.services()),
            accepted.substr(0, accepted.rfind(kPathSeparator)));
  // One character more gives an empty folder, not one cut from a shortened name.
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
  // FileExists accepts whatever entry matches, a folder included, and a pattern counts as soon as
  // something fits it. Only FolderExists tells the two kinds apart.
  const Case cases[] = {
      {folder, true, true},
      {folder + kPathSeparator, false, true},  // find-first never matches a trailing separator
      {test::JoinPath({folder, "MANUINFO.XML"}), true, false},
      {test::JoinPath({folder, "manuinfo.xml"}), true, false},  // names match ignoring ASCII case
      {machine.ManualBase() + test::JoinPath({"p", "OPEG", "en", "MANUINFO.XML"}), true, false},
      {test::JoinPath({folder, "MANU*.XML"}), true, false},
      {test::JoinPath({folder, "MANUINF?.XML"}), true, false},
      {test::JoinPath({folder, "*.pdf"}), false, false},
      {test::JoinPath({folder, "MISSING.XML"}), false, false},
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
