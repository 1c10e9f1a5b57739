#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fixtures/fake_machine.h"

// The resource libraries built for the tests from tests/pe, and a small editor
// that finds the fields of such a file so that a test can damage one of them.
// It trusts its input: it is only ever given the libraries built here.
namespace orlix::test {

#ifdef ORLIX_PE_FIXTURES
inline constexpr std::string_view kPeFixtureFolder = ORLIX_PE_FIXTURES;
#else
inline constexpr std::string_view kPeFixtureFolder = {};
#endif

// Base of the tests that need a built library.
class PeFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kPeFixtureFolder.empty())
      FAIL() << "the test libraries were not built";
  }

  // The bytes of one of the libraries: "full", "en_only", "languages",
  // "pe32", "no_resources".
  static std::string Fixture(std::string_view name) {
    const std::string bytes =
        ReadWholeFile(JoinPath({kPeFixtureFolder, std::string(name) + ".dll"}));
    EXPECT_GT(bytes.size(), 0x200u) << name;
    return bytes;
  }
};

// The long English text of "full", as the build writes it.
inline std::string LongFixtureText() {
  std::string text;
  for (int i = 0; i < 150; ++i)
    text += "0123456789";
  return text;
}

class PeImageEditor {
 public:
  explicit PeImageEditor(std::string bytes) : bytes_(std::move(bytes)) {}

  [[nodiscard]] const std::string& bytes() const { return bytes_; }

  [[nodiscard]] std::uint32_t U32(std::size_t at) const {
    return U16(at) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
  }
  [[nodiscard]] std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(Byte(at) | (Byte(at + 1) << 8));
  }
  void PutU32(std::size_t at, std::uint32_t value) {
    PutU16(at, static_cast<std::uint16_t>(value));
    PutU16(at + 2, static_cast<std::uint16_t>(value >> 16));
  }
  void PutU16(std::size_t at, std::uint16_t value) {
    bytes_.at(at) = static_cast<char>(value & 0xFF);
    bytes_.at(at + 1) = static_cast<char>(value >> 8);
  }

  [[nodiscard]] std::size_t PeHeader() const { return U32(0x3C); }
  [[nodiscard]] std::size_t SectionCountField() const { return PeHeader() + 6; }
  [[nodiscard]] std::size_t OptionalHeader() const { return PeHeader() + 24; }
  [[nodiscard]] std::size_t SectionTable() const { return OptionalHeader() + U16(PeHeader() + 20); }
  [[nodiscard]] std::size_t Section(std::size_t index) const { return SectionTable() + 40 * index; }
  [[nodiscard]] std::size_t LastSection() const { return Section(U16(SectionCountField()) - 1); }

  // The RVA field of the resource entry of the data directories.
  [[nodiscard]] std::size_t ResourceAddressField() const {
    const bool pe32 = U16(OptionalHeader()) == 0x10B;
    return OptionalHeader() + (pe32 ? 96 : 112) + 2 * 8;
  }

  [[nodiscard]] std::size_t FileOffset(std::uint32_t rva) const {
    for (std::size_t i = 0; i < U16(SectionCountField()); ++i) {
      const std::uint32_t address = U32(Section(i) + 12);
      if (rva >= address && rva - address < U32(Section(i) + 16)) {
        return U32(Section(i) + 20) + (rva - address);
      }
    }
    ADD_FAILURE() << "no section holds " << rva;
    return 0;
  }

  // File offsets of the resource tree: the root directory, a directory's
  // entries, the directory or data entry that an entry leads to.
  [[nodiscard]] std::size_t ResourceRoot() const { return FileOffset(U32(ResourceAddressField())); }
  [[nodiscard]] std::size_t EntryCount(std::size_t directory) const {
    return U16(directory + 12) + U16(directory + 14);
  }
  [[nodiscard]] std::size_t Entry(std::size_t directory, std::size_t index) const {
    return directory + 16 + 8 * index;
  }
  [[nodiscard]] std::size_t EntryWithId(std::size_t directory, std::uint32_t id) const {
    for (std::size_t i = 0; i < EntryCount(directory); ++i) {
      if (U32(Entry(directory, i)) == id)
        return Entry(directory, i);
    }
    ADD_FAILURE() << "no entry " << id;
    return Entry(directory, 0);
  }
  [[nodiscard]] std::size_t Target(std::size_t entry) const {
    return ResourceRoot() + (U32(entry + 4) & 0x7FFFFFFFu);
  }

  // Offsets inside the resource tree, as the tree's own entries count them.
  [[nodiscard]] std::uint32_t TreeOffset(std::size_t fileOffset) const {
    return static_cast<std::uint32_t>(fileOffset - ResourceRoot());
  }

  // The language directory of string block `block`, and its chosen data entry.
  [[nodiscard]] std::size_t StringTypeEntry() const { return EntryWithId(ResourceRoot(), 6); }
  [[nodiscard]] std::size_t BlockEntry(std::uint32_t block) const {
    return EntryWithId(Target(StringTypeEntry()), block);
  }
  [[nodiscard]] std::size_t LanguageDirectory(std::uint32_t block) const {
    return Target(BlockEntry(block));
  }
  [[nodiscard]] std::size_t FirstDataEntry(std::uint32_t block) const {
    return Target(Entry(LanguageDirectory(block), 0));
  }

  void SwapEntries(std::size_t directory, std::size_t a, std::size_t b) {
    for (std::size_t i = 0; i < 8; ++i) {
      std::swap(bytes_.at(Entry(directory, a) + i), bytes_.at(Entry(directory, b) + i));
    }
  }

 private:
  [[nodiscard]] unsigned Byte(std::size_t at) const {
    return static_cast<unsigned char>(bytes_.at(at));
  }

  std::string bytes_;
};

}  // namespace orlix::test
