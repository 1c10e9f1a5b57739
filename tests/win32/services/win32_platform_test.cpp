/*
 * Runs the launcher's portable functions over a real Win32Platform: the product log, folder
 * creation, product lookup, settings files and the client information. The fixture's options steer
 * data, temporary files and the products key into scratch places. A test prepares those places,
 * builds a platform from Options() and passes its services on. What was written is then read back
 * directly from disk, so that a wrong write cannot be hidden by an equally wrong read. The last
 * two tests leave the fixture out and look at the environment and the machine's defaults.
 */
#include "platform/win32/win32_platform.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "opening/online_address.h"
#include "platform/file_system.h"
#include "platform/machine_folders.h"
#include "platform/system_info.h"
#include "platform/user_locale.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_machine_folders.h"
#include "service_test_support.h"
#include "startup/products.h"
#include "version/settings_reader.h"

namespace orlix {
namespace {

using namespace std::string_literals;

// A machine of the test's own: data and temporary folders in a scratch
// folder, products below HKEY_CURRENT_USER.
class Win32PlatformTest : public ::testing::Test {
 protected:
  // Paths made with Path("") end in a separator, so the platform is also tried with folders given
  // that way. The lcid is fixed so that the client information does not depend on the user's own
  // locale.
  Win32PlatformOptions Options() const {
    Win32PlatformOptions options;
    options.productsKey = key.path();
    options.productsKeyInCurrentUser = true;
    options.commonDataFolder = data.Path("");
    options.tempFolder = temp.Path("");
    options.lcid = 0x0411;
    return options;
  }

  // These outlive the platform, which is a local of the test body and is destroyed before the
  // fixture.
  test::ScratchFolder data;
  test::ScratchFolder temp;
  test::TestRegistryKey key;
};

TEST_F(Win32PlatformTest, TheProductLogIsCreatedOnceThenRewrittenInPlace) {
  const Win32Platform platform(Options());
  const Services& services = platform.services();
  const std::string log = data.Path("ORLIX\\ORLIX Manual Launcher\\MODELLOG.TXT");
  EXPECT_FALSE(ReadProductLog(services).has_value());
  WriteProductLog(services, "XP-100__200 Series");
  EXPECT_EQ(test::ReadWholeFile(log), "XP-100__200 Series");
  // One byte after eighteen: if the old content were overwritten without being shortened,
  // P-100__200 Series would remain behind the A.
  WriteProductLog(services, "A");
  EXPECT_EQ(test::ReadWholeFile(log), "A");
  EXPECT_EQ(ReadProductLog(services), std::optional<std::string>("A"));
}

TEST_F(Win32PlatformTest, TheProductLogIsNeverWrittenThroughASecondName) {
  const Win32Platform platform(Options());
  const Services& services = platform.services();
  // The folder has to exist before a hard link can be made in it, so it is created here and not
  // left to WriteProductLog.
  ASSERT_TRUE(EnsureFolder(services, data.Path("ORLIX\\ORLIX Manual Launcher"),
                           FolderAccess::EveryoneAdds));
  const std::string other = data.Write("other.txt", "keep");
  // The log's path is now a second name of other.txt, so a write through it would change that
  // file's content.
  ASSERT_TRUE(
      ::CreateHardLinkW(ToWide(data.Path("ORLIX\\ORLIX Manual Launcher\\MODELLOG.TXT")).c_str(),
                        ToWide(other).c_str(), nullptr));
  WriteProductLog(services, "A");
  EXPECT_EQ(test::ReadWholeFile(other), "keep");
}

TEST_F(Win32PlatformTest, EnsureFolderCreatesTheChainBelowADrive) {
  const Win32Platform platform(Options());
  const Services& services = platform.services();
  const std::string deep = data.Path("a\\b\\c");
  ASSERT_EQ(deep[1], ':') << "the scratch folder lies on a drive";
  // A trailing separator is accepted and three missing levels are made in one call. The second
  // call finds them in place and succeeds too, while a plain file at the path makes the call fail.
  EXPECT_TRUE(EnsureFolder(services, deep + "\\", FolderAccess::EveryoneReads));
  EXPECT_TRUE(services.files.IsFolder(deep));
  EXPECT_TRUE(EnsureFolder(services, deep, FolderAccess::EveryoneReads));
  data.Write("file", "");
  EXPECT_FALSE(EnsureFolder(services, data.Path("file"), FolderAccess::EveryoneReads));
}

TEST_F(Win32PlatformTest, ProductsComeFromTheRelocatedKey) {
  key.AddSubkey(L"XP-100__200 Series");
  const Win32Platform platform(Options());
  EXPECT_TRUE(IsProductRegistered(platform.services(), "XP-100__200 Series"));
  EXPECT_FALSE(IsProductRegistered(platform.services(), "XP-200"));
  EXPECT_FALSE(IsProductRegistered(platform.services(), ""));
}

TEST_F(Win32PlatformTest, AUtf8VersionFileIsReadThroughItsPrivateUtf16Copy) {
  const Win32Platform platform(Options());
  const Services& services = platform.services();
  // The text starts with the UTF-8 byte order mark and an empty line, and the last value ends in a
  // two-byte character that has to survive the way to UTF-16 and back.
  const std::string file =
      data.Write("VERINFO.OSI",
                 "\xEF\xBB\xBF\r\n[Version]\r\nDriverVer=04/01/2015,1.00\r\nName=caf\xC3\xA9\r\n");
  EXPECT_EQ(ReadSettingsValue(services, file, "Version", "DriverVer"), "04/01/2015,1.00");
  EXPECT_EQ(ReadSettingsValue(services, file, "Version", "Name"), "caf\xC3\xA9");
  const std::string copy = test::ReadWholeFile(temp.Path("ORLIX\\INITEMP\\OSITEMP.OSI"));
  // The UTF-8 mark has become FF FE and the characters are two bytes wide, low byte first. The s
  // suffix keeps the NUL bytes, at the first of which a plain literal would end.
  EXPECT_TRUE(copy.starts_with("\xFF\xFE\r\0\n\0[\0V\0"s)) << copy.size();
}

TEST_F(Win32PlatformTest, TheClientInformationDescribesThisComputerAndProgram) {
  const Win32Platform platform(Options());
  const std::string block = BuildClientParameters(platform.services());
  // The locale 0x0411 is printed without its leading zero, and its nation 122, Japan, appears as
  // 0x7A.
  EXPECT_TRUE(block.starts_with("&LGW=0x411&CNW=0x7A&OSV=WIN64_")) << block;
  EXPECT_TRUE(block.ends_with("&EXE=test_win32_services&VER=01020304")) << block;
  if (test::RunningUnderWine()) {
    EXPECT_NE(block.find("&OSV=WIN64_6.1&"), std::string::npos) << "Wine's Windows 7";
  }
}

TEST(Win32PlatformOptions, TheHostsComeFromTheEnvironment) {
  // The environment belongs to the whole process, so the variable is removed again at the end for
  // the tests that follow.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"ORLIX_REDIRECTOR_HOST", L"redirect.test"));
  ASSERT_TRUE(::SetEnvironmentVariableW(L"ORLIX_DOWNLOAD_HOST", nullptr));
  const Win32PlatformOptions options = OptionsFromEnvironment();
  EXPECT_EQ(options.redirectorHost, "redirect.test");
  EXPECT_EQ(options.downloadHost, "");
  const Win32Platform platform(options);
  EXPECT_EQ(platform.services().system.RedirectorHost(), "redirect.test");
  // The variable that is not set gives an empty option, and an empty option selects the host set
  // by the build.
  EXPECT_EQ(platform.services().system.DownloadHost(), ORLIX_TEST_DEFAULT_DOWNLOAD_HOST);
  ::SetEnvironmentVariableW(L"ORLIX_REDIRECTOR_HOST", nullptr);
}

TEST(Win32Platform, TheDefaultsAreTheMachines) {
  const Win32Platform platform({});
  const Services& services = platform.services();
  EXPECT_EQ(services.folders.ProgramFile(), ModuleFileName());
  EXPECT_EQ(services.folders.CommonDataFolder(), ShellFolder(CSIDL_COMMON_APPDATA));
  EXPECT_EQ(services.locale.DefaultLcid(), ::GetUserDefaultLCID());
}

}  // namespace
}  // namespace orlix
