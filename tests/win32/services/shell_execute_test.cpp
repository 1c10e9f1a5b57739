/*
 * Checks opening through the shell from end to end: a made-up file type and web scheme are
 * registered with shell_recorder.exe as their program, Open is called, and the recorder's output
 * is compared with the target. SetUp writes the class keys and puts the path of record.txt into
 * the environment, where the started program finds it. Recorded then polls that file, and TearDown
 * clears the variable and deletes the keys.
 */
#include "platform/win32/shell_execute.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "win32_test_support.h"

namespace orlix {
namespace {

// The recorder built beside this test program.
std::wstring RecorderPath() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / L"shell_recorder.exe").wstring();
}

// Windows' classes root shows the user's own classes over the machine's;
// Wine's shows only the machine's.
HKEY ClassesOwner() {
  return test::RunningUnderWine() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Writes the unnamed value of a key below ClassesOwner(). Missing levels are created on the way,
// so a single call for ...\shell\open\command makes all of them.
bool SetDefaultValue(const std::wstring& key, const std::wstring& value) {
  HKEY handle = nullptr;
  if (::RegCreateKeyExW(ClassesOwner(), key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size of REG_SZ data is given in bytes and includes the terminator: a value of 2 characters
  // is stored as 3 units, 6 bytes.
  const LSTATUS status =
      ::RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

// The recorder as the user's program for one made-up file type and one
// made-up web scheme, with the registry put back afterwards.
class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring classes = L"Software\\Classes\\";
    // The shell puts the target in place of %1. The quotes keep a target such as "my
    // manual.orlixtest12" one argument; without them the blank would split it in two.
    const std::wstring command = L"\"" + RecorderPath() + L"\" \"%1\"";
    // Filled in before the first write: TearDown runs even after a failed ASSERT in SetUp, and
    // then still deletes the keys made so far.
    keys_ = {classes + extension_, classes + progId_, classes + scheme_};
    // The lookup takes two steps: the extension's default value names the program id, and the
    // command is read below that id.
    ASSERT_TRUE(SetDefaultValue(classes + extension_, progId_));
    ASSERT_TRUE(SetDefaultValue(classes + progId_ + L"\\shell\\open\\command", command));
    ASSERT_TRUE(SetDefaultValue(classes + scheme_, L"URL:Orlix test"));
    // The mere presence of a value named URL Protocol marks a class as a web scheme, so its text
    // is empty and the size covers just the terminator.
    HKEY scheme = nullptr;
    ASSERT_EQ(
        ::RegOpenKeyExW(ClassesOwner(), (classes + scheme_).c_str(), 0, KEY_SET_VALUE, &scheme),
        ERROR_SUCCESS);
    ::RegSetValueExW(scheme, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                     sizeof(wchar_t));
    ::RegCloseKey(scheme);
    ASSERT_TRUE(SetDefaultValue(classes + scheme_ + L"\\shell\\open\\command", command));
    ::SetEnvironmentVariableW(L"ORLIX_SHELL_RECORD",
                              Utf8ToWide(folder_.Path("record.txt")).c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"ORLIX_SHELL_RECORD", nullptr);
    // Each entry is the topmost key of its class, so the shell\open\command levels below go with
    // it.
    for (const std::wstring& key : keys_)
      ::RegDeleteTreeW(ClassesOwner(), key.c_str());
  }

  // What the recorder wrote, once it has written something or `patience`
  // has passed: the shell starts it and does not wait.
  std::string Recorded(std::chrono::milliseconds patience = std::chrono::seconds(10)) const {
    const std::filesystem::path record(Utf8ToWide(folder_.Path("record.txt")));
    // Time is counted in pauses of 50 ms, so the default ten seconds allow at most 200 looks at
    // the file.
    for (auto waited = std::chrono::milliseconds(0); waited < patience;
         waited += std::chrono::milliseconds(50)) {
      std::error_code error;
      // For a file that isn't there yet, file_size returns the largest possible number and sets
      // the error, so the size alone would end the wait at once. The error is tested after the
      // call that sets it.
      if (std::filesystem::file_size(record, error) > 0 && !error)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(record, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are taken as UTF-16 units, with an odd last byte dropped: 7 bytes give 3 units.
    // When no record was written, the text is empty, which is what the refusal test expects.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return WideToUtf8(text);
  }

  // Names of this process's own: tests run side by side.
  const std::wstring id_ = std::to_wstring(::GetCurrentProcessId());
  // This and the names below use members declared before them. Members are initialised in the
  // order of declaration, so id_ has to stay first.
  const std::wstring extension_ = L".orlixtest" + id_;
  const std::wstring progId_ = L"OrlixTest.Recorder" + id_;
  const std::wstring scheme_ = L"orlixtest" + id_;
  const std::string extensionUtf8_ = WideToUtf8(extension_);

  test::ScratchFolder folder_;
  std::unique_ptr<Shell> shell_ = MakeShellExecuteShell();
  // The keys that TearDown deletes, relative to ClassesOwner().
  std::vector<std::wstring> keys_;
};

TEST_F(ShellExecuteTest, AssociatedFileIsOpenedWithItsProgram) {
  for (const ShellUi ui : {ShellUi::Forbidden, ShellUi::Allowed}) {
    SCOPED_TRACE(ui == ShellUi::Allowed ? "UI allowed" : "UI forbidden");
    const std::string manual = folder_.Write("my manual" + extensionUtf8_, "%PDF-1.4");
    // Without this the second round could read the first round's record and pass before its own
    // program has run. In the first round there is no file, and remove just returns false.
    std::filesystem::remove(Utf8ToWide(folder_.Path("record.txt")));
    EXPECT_EQ(shell_->Open(manual, ui), ShellOutcome::Opened);
    EXPECT_EQ(Recorded(), manual + "\n");
  }
}

TEST_F(ShellExecuteTest, WebAddressGoesToTheHandlerOfItsScheme) {
  // The scheme belongs to this process alone, so no browser answers. The query checks that ? and =
  // reach the handler unchanged.
  const std::string address = WideToUtf8(scheme_) + "://manuals.test/guide?model=XP-1";
  EXPECT_EQ(shell_->Open(address, ShellUi::Allowed), ShellOutcome::Opened);
  EXPECT_EQ(Recorded(), address + "\n");
}

TEST_F(ShellExecuteTest, RefusalsAreToldApart) {
  struct Case {
    const char* name;
    std::string target;
    ShellOutcome expected;
  };
  // Each case lacks one thing: manual.orlixnone exists but has no program, while the missing files
  // carry the registered extension. The path with the NUL would, if cut there, name an existing
  // file that has a program, and would open.
  const Case cases[] = {
      {"no program for the type", folder_.Write("manual.orlixnone", "x"),
       ShellOutcome::NoAssociation},
      {"missing file", folder_.Path("missing" + extensionUtf8_), ShellOutcome::Failed},
      {"missing folder", folder_.Path("nowhere\\manual" + extensionUtf8_), ShellOutcome::Failed},
      // A catalogue without a file name hands over its own folder.
      {"a folder", folder_.Path("") + "\\", ShellOutcome::Failed},
      {"empty", "", ShellOutcome::Failed},
      {"embedded NUL", folder_.Write("cut" + extensionUtf8_, "x") + std::string("\0.none", 6),
       ShellOutcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shell_->Open(c.target, ShellUi::Forbidden), c.expected);
  }
  // Nothing was started for any of them.
  EXPECT_EQ(Recorded(std::chrono::seconds(1)), "");
}

}  // namespace
}  // namespace orlix
