/*
 * Lays out a directory tree and hands it to a LinuxPlatform as its sysroot, so that inputs written
 * as files can be read back through the platform's services. The folder paths all derive from
 * root_, which the constructor therefore sets before it makes anything else. The tree outlives a
 * single input: a file stays until a later write to the same path replaces it. The UTF-8 check
 * uses none of this state.
 */
#include "fuzz_machine.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace orlix::fuzz {

namespace fs = std::filesystem;

FuzzMachine& FuzzMachine::Get() {
  static FuzzMachine machine;
  return machine;
}

FuzzMachine::FuzzMachine() {
  std::string pattern = (fs::temp_directory_path() / "orlix-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    abort();  // without a folder of its own no input can be tried
  root_ = pattern;

  std::error_code error;
  fs::create_directories(ProgramFolder(), error);
  fs::create_directories(ProductStoreFolder(), error);
  fs::create_directories(CommonDataFolder(), error);
  fs::create_directories(root_ + "/tmp", error);
  WriteBytes(ProgramFolder() + "/orlix-manuals", "");
  fs::create_symlink(ProgramFolder() + "/orlix-manuals", root_ + "/self-exe", error);

  LinuxPlatformOptions options;
  options.sysroot = root_;
  options.programLink = root_ + "/self-exe";
  options.tmpDir = root_ + "/tmp";
  options.xdgRuntimeDir = root_ + "/tmp";
  platform_ = std::make_unique<LinuxPlatform>(options);
}

FuzzMachine::~FuzzMachine() {
  // The platform goes first, while the folders it was given still exist.
  platform_.reset();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string FuzzMachine::ProgramFolder() const {
  return ManualBase() + "/Launcher";
}

std::string FuzzMachine::ManualBase() const {
  return root_ + "/opt/Orlix Software/Orlix Manual";
}

std::string FuzzMachine::ProductStoreFolder() const {
  return root_ + "/etc/opt/ORLIX/ORLIX Manual Launcher";
}

std::string FuzzMachine::CommonDataFolder() const {
  return root_ + "/var/opt";
}

const Services& FuzzMachine::services() const {
  return platform_->services();
}

bool WriteBytes(const std::string& path, std::string_view bytes) {
  std::error_code error;
  // The error is dropped because a missing folder also makes the open below fail, which good()
  // reports.
  fs::create_directories(fs::path(path).parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

bool IsValidUtf8(std::string_view text, std::size_t* codePoints) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t least = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if (lead >= 0xC0 && lead < 0xE0) {
      length = 2;
      least = 0x80;
      value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      least = 0x800;
      value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
      least = 0x10000;
      value = lead & 0x07u;
    } else {
      return false;
    }
    // Subtracting from the size keeps a sequence cut off by the end of the text from being read
    // past it.
    if (text.size() - i < length)
      return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u)
        return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      value = value << 6 | (next & 0x3Fu);
    }
    // `least` catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return false;
    i += length;
  }
  // Reached only for valid text, so a false result leaves the caller's number untouched; empty
  // text is valid and gives 0.
  if (codePoints != nullptr)
    *codePoints = count;
  return true;
}

}  // namespace orlix::fuzz
