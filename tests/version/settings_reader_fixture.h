/*
 * Gives each settings-reader test a fake machine of its own, with helpers that write a source
 * file, read one value from it and name the place of the reader's UTF-16 copy.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/text.h"
#include "fixtures/fake_machine.h"
#include "version/settings_reader.h"

// Settings files in a fake machine, and the reader's UTF-16 copy of them.
namespace orlix::test {

inline constexpr std::string_view kSignature = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// Low byte first and without a mark, which callers put in front themselves. "A" gives 41 00, and a
// character above U+FFFF gives four bytes.
inline std::string Utf16Le(std::string_view utf8) {
  std::string bytes;
  for (const char16_t unit : Utf8ToUtf16(utf8)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class SettingsReaderTest : public ::testing::Test {
 protected:
  // A settings file of the machine.
  std::string Write(std::string_view name, std::string_view content) {
    const std::string path = machine_.Path({"files", name});
    WriteFile(path, content);
    return path;
  }
  std::string Read(const std::string& path, std::string_view section = "Version",
                   std::string_view key = "DriverVer") {
    return ReadSettingsValue(machine_.services(), path, section, key);
  }
  std::string TempFolder() const { return machine_.Path({"tmp"}); }
  // Repeats the reader's own path, so the two have to change together.
  std::string CopyPath() const {
    return JoinPath({TempFolder(), "ORLIX", "INITEMP", "OSITEMP.OSI"});
  }

  FakeMachine machine_;
};

}  // namespace orlix::test
