#include "opening/usage_log.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/fake_machine.h"
#include "fixtures/usage_journal.h"
#include "platform/shared_library.h"

namespace orlix {
namespace {

using test::FakeMachine;
using test::UsageAnswers;
using test::UsageLogInstall;

// One category of each state, in table order:
//   opeg 1 (file found, catalogue incomplete), useg 2 (complete, no file),
//   netg 1 (both), admg 0, navg 2, cp_online 1, cp_opeg 0, cp_ginfo 2,
//   cp_useg 0 (a flag of 2 is not 1), cp_netg 2 (a file flag of 2 is not 1).
ManualCatalogue MixedCatalogue() {
  // This folder name differs on purpose from the device id "XP-100 Series" in the expected lines,
  // which shows that the log is named after the id passed to RecordUsage.
  ManualCatalogue catalogue;
  catalogue.productFolder = "XP-100";
  catalogue.languageCode = "EN";
  // A file flag of exactly 1 gives state 1 whatever the other array holds; otherwise an available
  // flag of exactly 1 gives 2, and anything else 0. For cp_netg the pair is 2 and 1, so the file
  // flag does not count and the state is 2.
  catalogue.fileFound = {1, 0, 1, 0, 0, 1, 0, 0, 0, 2};
  catalogue.available = {0, 1, 1, 0, 1, 0, 0, 1, 2, 1};
  return catalogue;
}

const std::string kIncrement =
    "IncrementLogFile|XP-100 Series|KVD_XP-100 Series_EN.xml|5|1200|100|1|1";
// The 24 starting values hold each state at its own item: 1 to 4, 12, 15, 16, 17, 21 and 22. The
// rest start at 0, among them the opening and launch-source counters. cp_ginfo has state 2, so the
// 17th value is 2.
const std::string kCreateFromStates =
    "CreateLogFile|XP-100 Series|KVD_XP-100 Series_EN.xml|24|"
    "1,2,1,0,0,0,0,0,0,0,0,2,0,0,1,0,2,0,0,0,0,2,0,0|1200|100|1";
const std::string kRead = "ReadLog|XP-100 Series|KVD_XP-100 Series_EN.xml|24|0|100";
// Item first, then state, at the same items as in the created log. States of 0 are written too,
// not skipped.
const std::vector<std::string> kStateUpdates = {
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|1|1|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|2|2|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|3|1|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|4|0|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|12|2|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|15|1|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|16|0|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|17|2|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|21|0|1200|100",
    "SetLogValue|XP-100 Series|KVD_XP-100 Series_EN.xml|22|2|1200|100",
};

// The calls of one recording, followed by the ten state updates.
std::vector<std::string> ThenStates(std::vector<std::string> calls) {
  // The updates come last in every case, even after a recovery that failed part way.
  calls.insert(calls.end(), kStateUpdates.begin(), kStateUpdates.end());
  return calls;
}

class UsageLogTest : public ::testing::Test {
 protected:
  // Installs the library with these answers, loads it as the window does and
  // records one opening of "opeg" (item 5); gives the journal.
  std::vector<std::string> Record(const UsageAnswers& answers,
                                  std::string_view deviceId = "XP-100 Series",
                                  std::string_view languageCode = "EN", std::int32_t item = 5,
                                  const std::string& build = test::kTestUsageLibrary) {
    UsageLogInstall install(machine_, answers, build);
    const auto library = LoadUsageLogLibrary(machine_.services());
    EXPECT_NE(library, nullptr);
    RecordUsage(library.get(), catalogue_, item, deviceId, languageCode);
    return install.Journal();
  }

  FakeMachine machine_;
  ManualCatalogue catalogue_ = MixedCatalogue();
};

TEST_F(UsageLogTest, AnswersOfTheFirstIncrementDecideTheRecovery) {
  const std::string kCreateFromRead =
      "CreateLogFile|XP-100 Series|KVD_XP-100 Series_EN.xml|24|"
      "101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,119,120,121,"
      "122,123,124|1200|100|1";
  struct Case {
    const char* name;
    UsageAnswers answers;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"log exists", {.firstIncrement = 0}, ThenStates({kIncrement})},
      {"other answers are ignored", {.firstIncrement = 1}, ThenStates({kIncrement})},
      {"-2 is no recovery", {.firstIncrement = -2}, ThenStates({kIncrement})},
      {"new log from the states",
       {.firstIncrement = -1},
       ThenStates({kIncrement, kCreateFromStates, kIncrement})},
      {"failed create ends the recovery",
       {.firstIncrement = -1, .createResult = 0},
       ThenStates({kIncrement, kCreateFromStates})},
      {"only 1 means created",
       {.firstIncrement = -1, .createResult = 2},
       ThenStates({kIncrement, kCreateFromStates})},
      {"log rebuilt from what was read",
       {.firstIncrement = -4},
       ThenStates({kIncrement, kRead, kCreateFromRead, kIncrement})},
      {"failed read ends the recovery",
       {.firstIncrement = -4, .readResult = 0},
       ThenStates({kIncrement, kRead})},
      {"failed rebuild ends the recovery",
       {.firstIncrement = -4, .createResult = -1},
       ThenStates({kIncrement, kRead, kCreateFromRead})},
      {"read values are passed on as read",
       {.firstIncrement = -4, .readValues = "7,0,0,0,3,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-9"},
       ThenStates({kIncrement, kRead,
                   "CreateLogFile|XP-100 Series|KVD_XP-100 Series_EN.xml|24|"
                   "7,0,0,0,3,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-9|1200|100|1",
                   kIncrement})},
  };
  for (const test::UsageLibraryBuild& build : test::kTestUsageLibraryBuilds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build.convention) + " library: " + c.name);
      EXPECT_EQ(Record(c.answers, "XP-100 Series", "EN", 5, build.path), c.expected);
    }
  }
}

// A thousand calls in one frame of optimised code, its locals live across
// them: a call that left the stack pointer moved (a __stdcall callee called
// as __cdecl removes its arguments a second time) shows in those locals, or
// the frame's return goes astray.
[[gnu::noinline]] bool ReadsLeaveTheFrameIntact(const UsageLogLibrary& library, int calls) {
  const std::wstring device = L"XP-100 Series";
  const std::wstring file = L"KVD_XP-100 Series_EN.xml";
  volatile std::int32_t guard = 0x5EA1ED;
  std::int64_t total = 0;
  for (int call = 0; call < calls; ++call) {
    std::int32_t count = 24;
    std::array<std::int32_t, 24> items{};
    total += CallLibraryFunction(library.readLog, device.c_str(), file.c_str(), &count,
                                 items.data(), 0, 100);
    total += items[23] + count;
  }
  // Each read answers 1, fills item 24 with 124 and leaves the count at 24.
  return guard == 0x5EA1ED && total == std::int64_t{calls} * (1 + 124 + 24) &&
         device == L"XP-100 Series" && file == L"KVD_XP-100 Series_EN.xml";
}

TEST_F(UsageLogTest, EntryPointsLeaveTheCallersStackIntact) {
  constexpr int kCalls = 1000;
  for (const test::UsageLibraryBuild& build : test::kTestUsageLibraryBuilds) {
    SCOPED_TRACE(std::string(build.convention) + " library");
    UsageLogInstall install(machine_, {}, build.path);
    const auto library = LoadUsageLogLibrary(machine_.services());
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(ReadsLeaveTheFrameIntact(*library, kCalls));
    const std::vector<std::string> journal = install.Journal();
    ASSERT_EQ(journal.size(), std::size_t{kCalls});
    EXPECT_EQ(journal.back(), kRead);
  }
}

TEST_F(UsageLogTest, DeviceIdAndLanguageReachTheLibraryIntact) {
  struct Case {
    std::string deviceId, languageCode, firstLine;
  };
  // The second id mixes characters of one, two, three and four UTF-8 bytes, so a conversion that
  // handles only the shorter ones would be noticed. The id shows up twice in each line, by itself
  // and inside the file name.
  const Case cases[] = {
      {"XP-100 Series", "EN",
       "IncrementLogFile|XP-100 Series|KVD_XP-100 Series_EN.xml|9|1200|100|1|1"},
      {"Stylus \xC3\x9C-12 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8", "ja",
       "IncrementLogFile|Stylus \xC3\x9C-12 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8|"
       "KVD_Stylus \xC3\x9C-12 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8_ja.xml|9|1200|100|1|1"},
      // A malformed byte reaches the library as U+FFFD.
      {"XP\xFF", "EN", "IncrementLogFile|XP\xEF\xBF\xBD|KVD_XP\xEF\xBF\xBD_EN.xml|9|1200|100|1|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceId);
    const std::vector<std::string> journal = Record({}, c.deviceId, c.languageCode, 9);
    // One increment and ten state updates; the default answers call for no recovery.
    ASSERT_EQ(journal.size(), 11u);
    EXPECT_EQ(journal.front(), c.firstLine);
  }
}

TEST_F(UsageLogTest, NothingIsRecordedWithoutADeviceIdOrLanguage) {
  struct Case {
    std::string deviceId, languageCode;
  };
  const Case cases[] = {{"", "EN"}, {"XP-100 Series", ""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("device '" + c.deviceId + "' language '" + c.languageCode + "'");
    // The answer -1 would add a create and a second increment if the library were called at all.
    // The empty journal shows that the state updates are left out as well.
    EXPECT_EQ(Record({.firstIncrement = -1}, c.deviceId, c.languageCode),
              std::vector<std::string>{});
  }
}

TEST_F(UsageLogTest, MissingLibraryRecordsNothing) {
  UsageLogInstall install(machine_);
  // Only the library file goes; the install object stays, so its journal can still be read to
  // prove that nothing was written.
  std::filesystem::remove(test::JoinPath({machine_.ProgramFolder(), kUsageLogLibraryName}));
  const auto library = LoadUsageLogLibrary(machine_.services());
  EXPECT_EQ(library, nullptr);
  // The null from the failed load is passed straight on: RecordUsage has to accept it and do
  // nothing.
  RecordUsage(library.get(), catalogue_, 5, "XP-100 Series", "EN");
  EXPECT_EQ(install.Journal(), std::vector<std::string>{});
}

TEST_F(UsageLogTest, LibraryLackingAnEntryPointIsNotUsed) {
  UsageLogInstall install(machine_, {}, test::kTestUsageLibraryWithoutSetLogValue);
  {
    // The build is there and loads; only SetLogValue is missing.
    const auto loaded = machine_.services().libraries.Load(kUsageLogLibraryName);
    // Separates the two reasons for a null result: the file does load, so the refusal below can
    // only come from the missing function. The inner scope releases this handle before the real
    // load.
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->Function("IncrementLogFile"), nullptr);
    EXPECT_EQ(loaded->Function("SetLogValue"), nullptr);
  }
  const auto library = LoadUsageLogLibrary(machine_.services());
  EXPECT_EQ(library, nullptr);
  RecordUsage(library.get(), catalogue_, 5, "XP-100 Series", "EN");
  EXPECT_EQ(install.Journal(), std::vector<std::string>{});
}

TEST_F(UsageLogTest, AnyMissingEntryPointStopsTheRecording) {
  // With -1 a recording would go on to create a log, so a check made only when a function is
  // needed would already have left an increment in the journal.
  UsageLogInstall install(machine_, {.firstIncrement = -1});
  const auto library = LoadUsageLogLibrary(machine_.services());
  ASSERT_NE(library, nullptr);
  for (int missing = 0; missing < 4; ++missing) {
    SCOPED_TRACE(missing);
    // The entry points are borrowed from the loaded library, which has to outlive the loop for
    // them to stay valid. Each pass then clears one of the four.
    UsageLogLibrary partial{nullptr, library->incrementLogFile, library->createLogFile,
                            library->readLog, library->setLogValue};
    if (missing == 0)
      partial.incrementLogFile = nullptr;
    if (missing == 1)
      partial.createLogFile = nullptr;
    if (missing == 2)
      partial.readLog = nullptr;
    if (missing == 3)
      partial.setLogValue = nullptr;
    RecordUsage(&partial, catalogue_, 5, "XP-100 Series", "EN");
  }
  // Checked once for all four passes, since a call made in any of them would stay in the journal.
  // Even a missing setLogValue, the last function used, has to prevent the first increment.
  EXPECT_EQ(install.Journal(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orlix
