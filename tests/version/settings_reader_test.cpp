/*
 * Checks how one value, named by section and key, is read from a settings file, whatever its
 * encoding, length or line ends. The fixture writes a file on the fake machine and reads it back,
 * by default the key DriverVer of the section Version. UTF-8 files with a signature take a detour
 * through a UTF-16 copy in the temporary folder. That copy has one fixed path and is rewritten by
 * each conversion, so a check on it has to follow directly after the read it belongs to.
 */
#include "version/settings_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "fixtures/fake_machine.h"
#include "platform/settings_file_reader.h"
#include "version/settings_reader_fixture.h"

namespace orlix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using test::FakeMachine;
using test::kSignature;
using test::kUtf16Mark;
using test::SettingsReaderTest;
using test::Utf16Le;

TEST_F(SettingsReaderTest, Utf8WithSignatureIsReadThroughTheUtf16Copy) {
  // Latin-1 as the narrow encoding: only the copy gives the "ü" back.
  machine_.options().locale = {test::kGermanGermany, test::kLatin1};
  struct Case {
    std::string label, lines;
  };
  const Case cases[] = {
      {"CR LF", "[Version]\r\nDriverVer=04/01/2015,1.00\r\nName=Gr\xC3\xBC\xC3\x9F\r\n"},
      {"empty line before the section",
       "\r\n[Version]\r\nDriverVer=04/01/2015,1.00\r\n"
       "Name=Gr\xC3\xBC\xC3\x9F"},
      {"LF", "\n\n[Version]\nDriverVer=04/01/2015,1.00\nName=Gr\xC3\xBC\xC3\x9F\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write("utf8.osi", std::string(kSignature) + c.lines);
    EXPECT_EQ(Read(path), "04/01/2015,1.00");
    EXPECT_EQ(Read(path, "Version", "Name"), "Gr\xC3\xBC\xC3\x9F");
    // The copy stays in place after the reads, which is how the test can tell that the detour was
    // taken.
    EXPECT_TRUE(fs::is_regular_file(CopyPath()));
  }
}

TEST_F(SettingsReaderTest, CopyHoldsEachLineEndedByCrLfInUtf16) {
  struct Case {
    std::string label, source, lines;
  };
  // LF, CR LF and a lone CR each end one line, and a last line without an end gets one. The byte
  // FF, which is not valid UTF-8, becomes U+FFFD. The signature in the first row is a literal of
  // its own because the "a" after it would otherwise be read as another hexadecimal digit of the
  // escape.
  const Case cases[] = {
      {"line ends of every kind",
       "\xEF\xBB\xBF"
       "a\nb\r\nc\rd",
       "a\r\nb\r\nc\r\nd\r\n"},
      {"empty lines kept", "\xEF\xBB\xBF\n\nx\n", "\r\n\r\nx\r\n"},
      {"malformed UTF-8", "\xEF\xBB\xBFk=\xFF\n", "k=\xEF\xBF\xBD\r\n"},
      {"no signature", "k=\xE2\x82\xAC", "k=\xE2\x82\xAC\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<std::string> copy =
        MakeUtf16Copy(machine_.services(), Write("source.osi", c.source));
    ASSERT_EQ(copy, CopyPath());
    EXPECT_EQ(test::ReadWholeFile(*copy), std::string(kUtf16Mark) + Utf16Le(c.lines));
  }
  // A source that can't be read leaves an empty copy, not the last one.
  EXPECT_EQ(MakeUtf16Copy(machine_.services(), machine_.Path({"files", "missing.osi"})),
            CopyPath());
  // Even an empty copy carries the byte order mark.
  EXPECT_EQ(test::ReadWholeFile(CopyPath()), kUtf16Mark);
}

TEST_F(SettingsReaderTest, FilesOfEveryStoredEncoding) {
  machine_.options().locale = {test::kJapanese, test::kEucJp};
  struct Case {
    std::string label, content, expected;
    bool copied = false;
  };
  // The odd last byte is half a UTF-16 unit and must not spoil the value before it. Of all rows
  // only UTF-8 with a signature and some text makes a copy; a signature with nothing after it does
  // not.
  const Case cases[] = {
      {"UTF-16LE with byte order mark",
       std::string(kUtf16Mark) +
           Utf16Le("[Version]\r\nDriverVer=1,\xE6\x97\xA5\xF0\x9F\x98\x80\r\n"),
       "1,\xE6\x97\xA5\xF0\x9F\x98\x80"},
      {"UTF-16LE with an odd last byte",
       std::string(kUtf16Mark) + Utf16Le("[Version]\nDriverVer=2") + "\x0A", "2"},
      {"UTF-8 with signature", "\xEF\xBB\xBF[Version]\nDriverVer=3\n", "3", true},
      {"only the signature", std::string(kSignature), ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears what an earlier row left behind, so that the check for a copy speaks for this row
    // alone.
    fs::remove_all(test::JoinPath({TempFolder(), "ORLIX"}));
    EXPECT_EQ(Read(Write("file.osi", c.content)), c.expected);
    EXPECT_EQ(fs::exists(CopyPath()), c.copied);
  }
}

TEST_F(SettingsReaderTest, MissingFileSectionOrKeyGivesTheEmptyValue) {
  const std::string path = Write("v.osi", "[Version]\nDriverVer=1\n[Other]\nKey=2\n");
  EXPECT_EQ(Read(machine_.Path({"files", "missing.osi"})), "");
  EXPECT_EQ(Read(path, "Missing", "DriverVer"), "");
  // The key exists, but in the next section, so the search has to stop where [Other] begins.
  EXPECT_EQ(Read(path, "Version", "Key"), "");
  EXPECT_EQ(Read(machine_.Path({"files"})), "");  // a folder
  EXPECT_EQ(Read(""), "");
}

TEST_F(SettingsReaderTest, LongValuesComeBackWholeAcrossBufferSteps) {
  const std::string smile = "\xF0\x9F\x98\x80";  // two UTF-16 units
  // Around each buffer size, where a count of size - 1 or size - 2 asks for
  // a larger buffer; quotes make the reader's count two less than what it
  // copied.
  for (const std::size_t step : {1024u, 2048u, 3072u, 4096u, 8192u}) {
    // For a step of 1024 this runs from 1021 to 1025: values that fit, values whose count could
    // equally mean a cut, and values that don't fit.
    for (std::size_t length = step - 3; length <= step + 1; ++length) {
      SCOPED_TRACE(length);
      // The letter changes with the length, so text left from the file before can't pass for this
      // one: 1021 gives "h" and 1022 gives "i".
      const std::string value(length, static_cast<char>('a' + length % 26));
      EXPECT_EQ(Read(Write("long.osi", "[Version]\nDriverVer=" + value + "\n")), value);
      EXPECT_EQ(Read(Write("quoted.osi", "[Version]\nDriverVer=\"" + value + "\"\n")), value);
    }
  }
  // A pair across the first cut, in a file every platform reads as UTF-16.
  const std::string pair = std::string(1022, 'g') + smile + "h";
  // A buffer of 1024 units holds 1023 and the terminator. After 1022 letters the first half of the
  // pair is the last unit to fit and the second half is cut off, so the value is right only if the
  // larger read replaces the cut one.
  EXPECT_EQ(Read(Write("long16.osi", std::string(kUtf16Mark) +
                                         Utf16Le("[Version]\r\nDriverVer=" + pair + "\r\n"))),
            pair);
  // The same growth for a file that is read through its UTF-16 copy.
  const std::string value(3000, 'z');
  EXPECT_EQ(Read(Write("long8.osi", "\xEF\xBB\xBF[Version]\r\nDriverVer=" + value + "\r\n")),
            value);
}

TEST_F(SettingsReaderTest, AMultiMegabyteValueTakesAFewReads) {
  // The system's reader, noting the buffer of each read.
  class CountingReader final : public SettingsFileReader {
   public:
    explicit CountingReader(const SettingsFileReader& real) : real_(real) {}
    [[nodiscard]] std::u16string Read(std::string_view path, std::string_view section,
                                      std::string_view key,
                                      std::size_t bufferChars) const override {
      buffers.push_back(bufferChars);
      return real_.Read(path, section, key, bufferChars);
    }
    // Mutable because Read is const in the interface, and noting the size must still be possible
    // there.
    mutable std::vector<std::size_t> buffers;

   private:
    const SettingsFileReader& real_;
  };
  const Services& real = machine_.services();
  const CountingReader reader(real.settings);
  // Filled by position: everything comes from the real services except the settings reader, which
  // is second to last. A member added to Services or moved within it has to be followed here.
  const Services services{real.files,     real.folders,         real.products,  real.locale,
                          real.xml,       real.shell,           real.libraries, real.system,
                          real.userFiles, real.stringLibraries, reader,         real.diagnostics};
  // 3 MB in UTF-16, which every platform reads.
  const std::string value = std::string(1'499'999, 'm') + "\xE2\x82\xAC";
  const std::string path = Write(
      "huge.osi", std::string(kUtf16Mark) + Utf16Le("[Version]\r\nDriverVer=" + value + "\r\n"));
  // Compared inside EXPECT_TRUE so that a failure doesn't print two values of more than a million
  // characters.
  EXPECT_TRUE(ReadSettingsValue(services, path, "Version", "DriverVer") == value);
  // Doubling from 1024 units: 1024, 2048, ... 2,097,152.
  EXPECT_LE(reader.buffers.size(), 12u);
  // size() counts UTF-8 bytes, 1,500,002 here, against 1,500,000 UTF-16 units. The twelfth buffer,
  // 2,097,152 units, is large enough for either, while the eleventh, 1,048,576, is not.
  EXPECT_GE(reader.buffers.back(), value.size());
}

TEST_F(SettingsReaderTest, Utf8FilesAboveTheLimitAreNotCopied) {
  const std::string lines = "[Version]\nDriverVer=1\n";
  // The text alone is one byte over the limit, so the file is too large whether or not the
  // signature is counted. The filler is a comment line, so the value would be found if the file
  // were read.
  const std::string over =
      std::string(kSignature) + lines + std::string(kSettingsFileLimit + 1 - lines.size(), ';');
  EXPECT_EQ(Read(Write("over8.osi", over)), "");
  // The copy of an accepted source is read even when it is larger itself.
  const std::string wide = std::string(kSignature) + "[Version]\nDriverVer=2\n;" +
                           std::string(kSettingsFileLimit * 3 / 4, 'x');
  // Three quarters of the limit in ASCII double in UTF-16 to one and a half times the limit, so
  // the limit can apply to the source only.
  EXPECT_EQ(Read(Write("wide8.osi", wide)), "2");
}

TEST_F(SettingsReaderTest, ReaderRules) {
  struct Case {
    std::string label;
    std::string_view content;
    std::string expected, section = "Version", key = "DriverVer";
    // Where the system's own reader, GetPrivateProfileStringW, decides otherwise.
    std::optional<std::string> onWindows = std::nullopt;
  };
  // Blanks around a value go first and then one matching pair of quotes, so blanks inside the
  // quotes stay. The first equals sign divides the line: "DriverVer==a=b" gives "=a=b". The first
  // section of the name decides, even if it lacks the key. An empty section name means the lines
  // before any header, not "[]". The rows with a NUL need the sv suffix, because a plain literal
  // would end at the NUL when it becomes a string_view.
  const Case cases[] = {
      {"names ignore case", "[version]\ndriverVER=1", "1"},
      {"blanks and tabs", " \t[ \tVersion\t ] \n \t DriverVer \t=\t  1.0 2 \t\n", "1.0 2"},
      {"double quotes", "[Version]\nDriverVer = \" 1.0 \" ", " 1.0 "},
      {"single quotes", "[Version]\nDriverVer='1.0'", "1.0"},
      {"only one pair", "[Version]\nDriverVer=\"\"1.0\"\"", "\"1.0\""},
      {"unmatched quotes", "[Version]\nDriverVer=\"1.0'", "\"1.0'"},
      {"a lone quote", "[Version]\nDriverVer=\"", "\""},
      {"empty quotes", "[Version]\nDriverVer=''", ""},
      {"comment", "[Version]\n;DriverVer=1\n  ;DriverVer=2\nDriverVer=3", "3"},
      {"commented header", ";[Version]\nDriverVer=1\n[Version]\nDriverVer=2", "2"},
      {"hash is ordinary", "[Version]\n#DriverVer=1\nDriverVer=2", "2"},
      {"hash key", "[Version]\n#DriverVer=1", "1", "Version", "#DriverVer"},
      {"semicolon in value", "[Version]\nDriverVer=1.0 ; note", "1.0 ; note"},
      {"equals in value", "[Version]\nDriverVer==a=b", "=a=b"},
      {"first key wins", "[Version]\nDriverVer=1\ndriververs=x\nDRIVERVER=2", "1"},
      {"empty first key wins", "[Version]\nDriverVer=\nDriverVer=2", ""},
      {"line without equals", "[Version]\nDriverVer\nDriverVer=2", "2", "Version", "DriverVer",
       ""},  // there a key without a value
      {"first section only", "[Version]\nA=1\n[Other]\nDriverVer=0\n[VERSION]\nDriverVer=2", ""},
      {"other section", "[Other]\nDriverVer=1", ""},
      {"key before any section", "DriverVer=0\n[Version]\nDriverVer=1", "0", ""},
      {"empty header is a second section", "DriverVer=0\n[]\nK=2", "", "", "K"},
      {"text after the header", "[Version] ; note\nDriverVer=1", "1"},
      {"last bracket closes", "[Ver]sion]\nDriverVer=1", "1", "Ver]sion"},
      {"header without bracket", "[Version]\n[Other\nDriverVer=1", "1"},
      {"lone CR ends lines", "[Version]\rDriverVer=1\r", "1"},
      {"CR LF", "[Version]\r\nA=0\r\nDriverVer=1\r\n", "1"},
      {"CR CR LF", "[Version]\r\r\nDriverVer=1\r\r\n", "1"},
      {"no final line end", "[Version]\nDriverVer=1", "1"},
      {"NUL ends the line", "[Version]\nDriverVer=1.0\0junk\n"sv, "1.0"},
      {"NUL in a name", "[Version]\nDriver\0Ver=1\nDriverVer=2"sv, "2"},
      {"NUL before the quote", "[Version]\nDriverVer='1'\0'"sv, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
#if defined(_WIN32)
    const std::string& expected = c.onWindows ? *c.onWindows : c.expected;
#else
    const std::string& expected = c.expected;
#endif
    EXPECT_EQ(Read(Write("rules.osi", c.content), c.section, c.key), expected);
  }
}

TEST_F(SettingsReaderTest, TempFolderEndsInOneSeparator) {
  // The folder is set with a separator already at its end, and no second one may be added.
  machine_.options().tempFolder += kPathSeparator;
  EXPECT_EQ(GetTempFolder(machine_.services()), TempFolder() + kPathSeparator);
}

}  // namespace
}  // namespace orlix
