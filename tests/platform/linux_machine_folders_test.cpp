/*
 * These tests check where the machine-wide folders lie and how the running program's own path is
 * found. A LinuxMachineFolders is built from a sysroot prefix and a link to the program;
 * ReadLinkTarget is tested on its own.
 */
#include "platform/linux/linux_machine_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

TEST(LinuxMachineFolders, EveryPlaceSitsBelowTheSysroot) {
  struct Case {
    std::string sysroot, dataFolder, programFiles, store;
  };
  // An empty sysroot and "/" mean the same, and a trailing separator is dropped, so "/m/" gives
  // "/m/var/opt" without a doubled slash.
  const Case cases[] = {
      {"", "/var/opt", "/opt", "/etc/opt/ORLIX/ORLIX Manual Launcher"},
      {"/", "/var/opt", "/opt", "/etc/opt/ORLIX/ORLIX Manual Launcher"},
      {"/m/", "/m/var/opt", "/m/opt", "/m/etc/opt/ORLIX/ORLIX Manual Launcher"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sysroot);
    const LinuxMachineFolders folders(c.sysroot, "/proc/self/exe");
    EXPECT_EQ(folders.CommonDataFolder(), c.dataFolder);
    EXPECT_EQ(folders.ProgramFilesFolder(), c.programFiles);
    EXPECT_EQ(folders.ProductStoreFolder(), c.store);
  }
}

TEST(LinuxMachineFolders, ProgramFileIsTheRunningProgramWithLinksResolved) {
  const LinuxMachineFolders folders("", "/proc/self/exe");
  EXPECT_EQ(folders.ProgramFile(), std::filesystem::canonical("/proc/self/exe").string());
}

TEST(LinuxMachineFolders, LongLinkTargetsAreReadWhole) {
  test::TempDir dir;
  const std::string target = "/" + std::string(3000, 'x');
  std::filesystem::create_symlink(target, dir / "link");
  // A plain readlink call cuts a long target without an error, so a short fixed buffer would lose
  // part of these 3001 bytes unnoticed.
  EXPECT_EQ(ReadLinkTarget(dir / "link"), target);
  EXPECT_EQ(ReadLinkTarget(dir / "missing"), "");
}

}  // namespace
}  // namespace orlix
