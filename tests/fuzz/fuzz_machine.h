#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/linux_platform.h"
#include "platform/services.h"

// One small machine per fuzzing process: a private folder below the system's
// temporary folder holding the program's folder, the product store and the
// user's temporary folder, with the real Linux services on top. It is made on
// first use and removed when the process ends.
namespace orlix::fuzz {

class FuzzMachine {
 public:
  [[nodiscard]] static FuzzMachine& Get();

  ~FuzzMachine();
  FuzzMachine(const FuzzMachine&) = delete;
  FuzzMachine& operator=(const FuzzMachine&) = delete;

  [[nodiscard]] const std::string& root() const { return root_; }
  [[nodiscard]] std::string ProgramFolder() const;
  // The program folder's parent, where the product folders lie.
  [[nodiscard]] std::string ManualBase() const;
  [[nodiscard]] std::string ProductStoreFolder() const;
  [[nodiscard]] std::string CommonDataFolder() const;
  [[nodiscard]] const Services& services() const;

 private:
  FuzzMachine();

  std::string root_;
  std::unique_ptr<LinuxPlatform> platform_;
};

// Replaces the file's content with the bytes, creating its folders. False when
// it could not be written: the input then tells nothing.
bool WriteBytes(const std::string& path, std::string_view bytes);

// Well-formed UTF-8 (RFC 3629: shortest forms, no surrogates, at most
// U+10FFFF), checked apart from the program's own decoder; `codePoints`
// gets their number.
[[nodiscard]] bool IsValidUtf8(std::string_view text, std::size_t* codePoints = nullptr);

[[nodiscard]] inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace orlix::fuzz
