// The product log's two text forms, and its rewrite over a longer earlier
// name.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/fake_machine.h"
#include "startup/products.h"

namespace orlix {
namespace {

using test::FakeMachine;

// Writes each name to a fresh log and compares the raw bytes, so a reader that accepts both forms
// can't hide a wrong one.
TEST(ProductLogText, NamesUpToU00FFAreWrittenOneBytePerCharacter) {
  struct Case {
    const char* name;
    std::string keyName;
    std::string bytes;
  };
  // The form is chosen for the whole name, not letter by letter. U+00E9 alone becomes the byte E9,
  // but beside U+0101 it stays C3 A9, since one letter above U+00FF keeps all of the name in
  // UTF-8.
  const Case cases[] = {
      {"ASCII", "XP-100__200 Series", "XP-100__200 Series"},
      {"Latin-1 letter", "Caf\xC3\xA9", "Caf\xE9"},
      {"the last single byte", "\xC3\xBF", "\xFF"},
      {"dotless i, U+0131", "Pr\xC4\xB1nter", "Pr\xC4\xB1nter"},
      {"Japanese", "\xE3\x83\x97\xE3\x83\xAA", "\xE3\x83\x97\xE3\x83\xAA"},
      {"a Latin-1 letter beside one above U+00FF", "\xC3\xA9\xC4\x81", "\xC3\xA9\xC4\x81"},
      {"no UTF-8 at all, kept as it came", "B\xFF\xFE-1", "B\xFF\xFE-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    WriteProductLog(machine.services(), c.keyName);
    EXPECT_EQ(test::ReadWholeFile(machine.ProductLogPath()), c.bytes);
    // Written again over the first: the same bytes, no line end left over.
    WriteProductLog(machine.services(), c.keyName);
    EXPECT_EQ(test::ReadWholeFile(machine.ProductLogPath()), c.bytes);
  }
}

TEST(ProductLogText, ALogIsUtf8WhenItsBytesAreAndSingleByteTextOtherwise) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keyName;
  };
  // Only the first line is the name. In "Caf\xE9" the last byte starts a UTF-8 sequence that never
  // ends, so the text is read as single bytes and E9 becomes U+00E9. ED A0 80 would encode a
  // surrogate, which UTF-8 forbids, so it too becomes three characters: U+00ED, U+00A0 and U+0080.
  const Case cases[] = {
      {"written by an earlier launcher", "Caf\xE9", "Caf\xC3\xA9"},
      {"single-byte, then a second line", "Caf\xE9\r\nXP-200", "Caf\xC3\xA9"},
      {"UTF-8", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"UTF-8 above U+00FF", "Pr\xC4\xB1nter\n", "Pr\xC4\xB1nter"},
      {"every byte above 0x7F single", "\xC9\xE9\xFF", "\xC3\x89\xC3\xA9\xC3\xBF"},
      {"a surrogate in UTF-8 form is no UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    // The bytes are put in place directly, as WriteProductLog would choose the form itself.
    test::WriteFile(machine.ProductLogPath(), c.bytes);
    EXPECT_EQ(ReadProductLog(machine.services()), c.keyName);
  }
}

TEST(ProductLogText, ASingleByteLogNamesTheRegisteredProduct) {
  FakeMachine machine;
  // The store holds the name in UTF-8 and the log in one byte per letter, so the lookup succeeds
  // only if reading converts the name.
  machine.RegisterProduct("Caf\xC3\xA9");
  test::WriteFile(machine.ProductLogPath(), "Caf\xE9");
  const std::optional<std::string> remembered = ReadProductLog(machine.services());
  ASSERT_TRUE(remembered);
  EXPECT_TRUE(IsProductRegistered(machine.services(), *remembered));
  // And a name above U+00FF comes back as it went.
  WriteProductLog(machine.services(), "\xE3\x83\x97\xE3\x83\xAA Caf\xC3\xA9");
  EXPECT_EQ(ReadProductLog(machine.services()), "\xE3\x83\x97\xE3\x83\xAA Caf\xC3\xA9");
}

TEST(ProductLogText, AProductNamedInNoUtf8IsRememberedWithItsOwnBytes) {
  FakeMachine machine;
  machine.RegisterProduct("B\xFF\xFE-1");
  WriteProductLog(machine.services(), "B\xFF\xFE-1");
  // Read as single bytes the log would name "B\xC3\xBF\xC3\xBE-1", which is not registered yet, so
  // the bytes come back as they are.
  EXPECT_EQ(ReadProductLog(machine.services()), "B\xFF\xFE-1");
  // Where both readings are products, the single-byte one is the earlier
  // launchers' and wins.
  machine.RegisterProduct("B\xC3\xBF\xC3\xBE-1");
  // The log has not been rewritten since; only the newly registered product changes the answer.
  EXPECT_EQ(ReadProductLog(machine.services()), "B\xC3\xBF\xC3\xBE-1");
}

TEST(ProductLogText, ARewriteOverALongerNameLeavesTheNewNameAlone) {
  struct Case {
    std::string before, keyName, after;
  };
  // Without cutting the old text off, "XP-100" over "XP-9000 Series Wide" would leave "XP-1000
  // Series Wide", a believable but wrong name. The second case must also lose its old second line,
  // the third shrinks to four bytes in single-byte form, and the last one grows.
  const Case cases[] = {
      {"XP-9000 Series Wide", "XP-100", "XP-100"},
      {"XP-9000 Series Wide\r\nXP-200", "XP-9000 Series", "XP-9000 Series"},
      {"Caf\xC3\xA9 au lait", "Caf\xC3\xA9", "Caf\xE9"},
      {"A", "XP-100 Series", "XP-100 Series"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.keyName);
    FakeMachine machine;
    test::WriteFile(machine.ProductLogPath(), c.before);
    WriteProductLog(machine.services(), c.keyName);
    EXPECT_EQ(test::ReadWholeFile(machine.ProductLogPath()), c.after);
    // Reading back gives the name in UTF-8 even where the file holds the single-byte form.
    EXPECT_EQ(ReadProductLog(machine.services()), c.keyName);
  }
}

}  // namespace
}  // namespace orlix
