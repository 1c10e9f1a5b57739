#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/fake_machine.h"
#include "startup/products.h"

// The products store as a folder and the product log as a POSIX file: links,
// FIFOs, the umask and the permission bits.
namespace orlix {
namespace {

using test::FakeMachine;
using ::testing::ElementsAre;

void AddProductWithManuals(const FakeMachine& machine, const std::string& name) {
  machine.RegisterProduct(name);
  machine.AddCatalogue(name, "opeg", "EN");
}

// Folders tell "AB" from "ab", which the registry can't hold both of, and
// sort as the registry does: letters before "_", whatever their case.
TEST(Products, EnumerationListsProductsWithManualsInRegistryOrder) {
  FakeMachine machine;
  for (const char* name : {"b-series", "A_B", "AB", "Zeta", "ab"})
    AddProductWithManuals(machine, name);
  machine.RegisterProduct("Middle");  // no catalogue in EN
  machine.AddCatalogue("Middle", "opeg", "FR");
  const std::vector<std::string> expected = {"AB", "ab", "A_B", "b-series", "Zeta"};
  EXPECT_EQ(EnumerateProducts(machine.services(), "EN"), expected);
  EXPECT_EQ(EnumerateProducts(machine.services(), "FR"), std::vector<std::string>{"Middle"});
}

TEST(Products, StoreFoldersThatAreLinksAreProductsAndFilesAreNot) {
  FakeMachine machine;
  for (const char* name : {"Zeta", "AB"})
    AddProductWithManuals(machine, name);
  test::WriteFile(test::JoinPath({machine.StoreFolder(), "a-file"}), "");
  machine.AddCatalogue("a-file", "opeg", "EN");
  std::filesystem::create_directory_symlink(machine.Path({"linked"}),
                                            test::JoinPath({machine.StoreFolder(), "Linked"}));
  test::MakeFolders(machine.Path({"linked"}));
  machine.AddCatalogue("Linked", "useg", "EN");
  EXPECT_EQ(EnumerateProducts(machine.services(), "EN"),
            (std::vector<std::string>{"AB", "Linked", "Zeta"}));
}

TEST(ProductLog, FirstWriteCreatesTheFolderChainAndASharedFile) {
  FakeMachine machine;
  std::filesystem::remove_all(machine.Path({"var", "opt"}));
  test::MakeFolders(machine.Path({"var", "opt"}));
  const mode_t previous = ::umask(022);
  WriteProductLog(machine.services(), "XP-100__200 Series");
  ::umask(previous);
  EXPECT_EQ(test::ReadWholeFile(machine.ProductLogPath()), "XP-100__200 Series");
  struct stat info {};
  ASSERT_EQ(::stat(machine.ProductLogPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u);  // every local user may rewrite it
}

TEST(ProductLog, TheFoldersItCreatesAreReachableWhateverTheUmask) {
  for (const mode_t mask : {mode_t{077}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    FakeMachine machine;
    const mode_t previous = ::umask(mask);
    WriteProductLog(machine.services(), "XP");
    ::umask(previous);
    EXPECT_EQ(test::ReadWholeFile(machine.ProductLogPath()), "XP");
    // As the package makes them: only the last folder is for everyone to add to.
    EXPECT_THAT(machine.ProductLogModes(), ElementsAre(0755, 01777, 0666));
  }
}

TEST(ProductLog, RewritesInPlaceAndKeepsPermissions) {
  FakeMachine machine;
  test::WriteFile(machine.ProductLogPath(), "A much longer earlier name\r\nsecond line");
  ::chmod(machine.ProductLogPath().c_str(), 0640);
  struct stat before {};
  ASSERT_EQ(::stat(machine.ProductLogPath().c_str(), &before), 0);
  WriteProductLog(machine.services(), "XP");
  struct stat after {};
  ASSERT_EQ(::stat(machine.ProductLogPath().c_str(), &after), 0);
  EXPECT_EQ(test::ReadWholeFile(machine.ProductLogPath()), "XP");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0640u);
}

TEST(ProductLog, SymbolicLinkAtTheLogsPathIsNeverFollowed) {
  FakeMachine machine;
  const std::string target = machine.Path({"victim.txt"});
  test::WriteFile(target, "precious");
  test::MakeFolders(std::filesystem::path(machine.ProductLogPath()).parent_path().string());
  std::filesystem::create_symlink(target, machine.ProductLogPath());
  WriteProductLog(machine.services(), "XP-100");
  EXPECT_EQ(test::ReadWholeFile(target), "precious");
  EXPECT_EQ(ReadProductLog(machine.services()), std::nullopt);
}

TEST(ProductLog, LogThatIsAFifoIsLeftAlone) {
  // A FIFO would block a plain open for ever.
  FakeMachine machine;
  test::MakeFolders(std::filesystem::path(machine.ProductLogPath()).parent_path().string());
  ASSERT_EQ(::mkfifo(machine.ProductLogPath().c_str(), 0666), 0);
  WriteProductLog(machine.services(), "XP-100");
  EXPECT_EQ(ReadProductLog(machine.services()), std::nullopt);
}

}  // namespace
}  // namespace orlix
