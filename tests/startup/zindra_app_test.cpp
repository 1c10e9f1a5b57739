/*
 * Runs the whole startup, CZindraApp::InitInstance, on a fake machine with a recording shell and a
 * scripted window host, and checks how it ends: with a message, with a manual opened directly,
 * with the launcher window, or quietly. Launch carries one such start: a test sets up products and
 * files, calls Start with the command-line arguments, and then reads the messages, the shell
 * requests, the product log and the snapshot of the window. Set-up has to come before Start,
 * because the startup runs to its end inside that call. No dialog waits for a user, since the
 * script answers each with cancel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "fixtures/fake_machine.h"
#include "fixtures/recording_shell.h"
#include "fixtures/recording_ui.h"
#include "platform/user_locale.h"
#include "startup/model_select.h"
#include "startup/zindra_app.h"
#include "version/about_dlg.h"
#include "window/zindra_dlg.h"

namespace orlix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The recording host, counted each time the startup asks for it.
class RecordingHostSource final : public UiHostSource {
 public:
  explicit RecordingHostSource(RecordingUiHost& host) : host_(host) {}
  UiHost* Get() override {
    ++asked;
    return &host_;
  }
  // Adds the requests made so far, so the sum stays 0 only if no request came before an
  // announcement. Get followed by Anticipate would leave 1.
  void Anticipate() override {
    ++anticipated;
    askedBeforeAnticipation += asked;
  }
  void SetLanguage(const UiLanguage& language) override { languages.push_back(language); }
  int asked = 0;
  std::vector<UiLanguage> languages;
  int anticipated = 0;
  int askedBeforeAnticipation = 0;

 private:
  // Not owned. Launch declares its host before its source, so the host is destroyed after it.
  RecordingUiHost& host_;
};

// A marker name of this test's own, so parallel tests never meet.
std::string UniqueMarkerName() {
  // The process number keeps test programs apart that run at the same time, and the counter keeps
  // the launches within one program apart.
  static std::atomic<int> counter{0};
  return "orlix-test-marker-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// What the window showed when the startup ran it.
struct Shown {
  // Copies, because the tests look at them after Start has returned, when the launcher's run is
  // over.
  std::string productFolder;
  std::string languageCode;
  bool productChoiceOffered = true;
  bool productButtonVisible = false;
};

// One start of the launcher on a fake machine of its own.
class Launch {
 public:
  // Members are initialised in the order of their declaration, not in the order written here:
  // markerName_ must stay declared before marker_, and host before source_. The script keeps this
  // object's address, so a Launch must stay where it was built.
  Launch() : marker_(MakeInstanceMarker(markerName_)), source_(host) {
    host.script = [this](RecordingWindow& window) {
      // The host calls the script for other dialogs too, such as the product selection; only the
      // launcher window leaves a snapshot.
      if (auto* launcher = dynamic_cast<CZindraDlg*>(&window.client())) {
        // A button that the window doesn't have counts as not visible.
        const RecordingControl* button = window.Control(kProductButtonId);
        shown = Shown{launcher->catalogue.productFolder, launcher->catalogue.languageCode,
                      launcher->productChoiceOffered, button != nullptr && button->IsVisible()};
      }
      return kDialogCancel;
    };
  }

  // Makes a complete product: registered, with a catalogue and one manual in each category. Tests
  // that need half a product, such as manuals without a registration, call the machine directly.
  void Product(std::string_view key, std::initializer_list<std::string_view> categories,
               std::string_view language = "EN") {
    machine.RegisterProduct(key);
    for (std::string_view category : categories) {
      machine.AddCatalogue(key, category, language);
      machine.AddManualFile(key, category, language, "manual.pdf");
    }
  }

  void Start(const std::vector<std::string_view>& arguments = {}) {
    // Puts the recording shell in place of the machine's own. The services are kept in a member,
    // so they outlive the application, which is local to this call.
    services_.emplace(WithShell(machine.services(), shell));
    CZindraApp application(*services_, *marker_, source_);
    // False on every path, even after a window was shown: the window has already run inside
    // InitInstance and no message loop is to follow.
    EXPECT_FALSE(application.InitInstance(arguments));
    // Copied out because the application ends with this call.
    fontFace = application.state.fontFace;
  }

  [[nodiscard]] std::optional<std::string> ProductLog() const {
    // Checked first so that a log that was never written gives no value, while an empty log gives
    // an empty string. The table of remembered products relies on the difference.
    if (access(machine.ProductLogPath().c_str(), F_OK) != 0)
      return std::nullopt;
    return ReadWholeFile(machine.ProductLogPath());
  }

  [[nodiscard]] int hostAsked() const { return source_.asked; }
  [[nodiscard]] const std::vector<UiLanguage>& hostLanguages() const { return source_.languages; }
  [[nodiscard]] int hostAnticipated() const { return source_.anticipated; }
  [[nodiscard]] int hostAskedBeforeAnticipation() const { return source_.askedBeforeAnticipation; }
  [[nodiscard]] const std::string& markerName() const { return markerName_; }

  FakeMachine machine;
  RecordingShell shell;
  RecordingUiHost host;
  // Stays empty when the startup ended without running the launcher window.
  std::optional<Shown> shown;
  std::string fontFace;

 private:
  std::string markerName_ = UniqueMarkerName();
  std::unique_ptr<InstanceMarker> marker_;
  RecordingHostSource source_;
  std::optional<Services> services_;
};

// The fixture is itself a Launch, so the tests use its members directly. Table tests create a
// Launch for each row instead, since every row needs a fresh machine.
class StartupTest : public ::testing::Test, public Launch {};

TEST_F(StartupTest, NoProductWithManualsShowsTextFourteen) {
  Product("XP-100", {"opeg"}, "FR");  // registered, but nothing in English
  Start();
  ASSERT_THAT(host.messages, SizeIs(1));
  EXPECT_EQ(host.messages[0].caption, "ORLIX Manuals");
  EXPECT_EQ(host.messages[0].order, ReadingOrder::LeftToRight);
  EXPECT_FALSE(shown.has_value());
}

TEST_F(StartupTest, NoLanguageShowsTheFixedEnglishMessage) {
  // Both sources of a language have to fail here, the locale and the switch value "QQ". Manuals do
  // exist, so the message can only come from the missing language.
  machine.options().locale.lcid = kCustomLocale;
  Product("XP-100", {"opeg", "useg"});
  Start({"/LA", "QQ"});
  ASSERT_THAT(host.messages, SizeIs(1));
  EXPECT_EQ(host.messages[0].text, "No manual available.");
  EXPECT_EQ(host.messages[0].caption, "ORLIX Manuals");
  EXPECT_FALSE(shown.has_value());
}

TEST_F(StartupTest, RightToLeftLanguageGivesARightToLeftMessage) {
  Product("XP-100", {"opeg"});
  // The product has English manuals only, so the start ends in a message. Its reading order
  // follows the language asked for, not the one the manuals are in.
  Start({"/LA", "AR"});
  ASSERT_THAT(host.messages, SizeIs(1));
  EXPECT_EQ(host.messages[0].order, ReadingOrder::RightToLeft);
}

TEST_F(StartupTest, SoleProductWithOneCategoryOpensWithoutAnyWindow) {
  Product("XP-100", {"useg"});
  Start({"/FR", "DESKTOP"});
  ASSERT_THAT(shell.requests(), SizeIs(1));
  EXPECT_THAT(shell.requests()[0].target,
              EndsWith(JoinPath({"", "XP-100", "useg", "EN", "manual.pdf"})));
  EXPECT_FALSE(shown.has_value());
  // Both counts are needed: asking for the host and announcing it are separate calls, and either
  // would bring in the window system.
  EXPECT_EQ(hostAsked(), 0) << "the window system was loaded";
  EXPECT_EQ(hostAnticipated(), 0) << "the window system was made to load";
  EXPECT_FALSE(ProductLog().has_value());
}

// Told before it is loaded, since a sole manual may still need it for the
// "Open With" dialog.
TEST_F(StartupTest, TheWindowSystemIsToldTheLanguageAndTheLaunchersOkAndCancel) {
  Product("XP-100", {"useg"}, "AR");
  // The OK text exists in Arabic but the Cancel text only in English. The expected Cancel text
  // below is therefore empty: the English one is not put in its place.
  WriteFile(JoinPath({machine.ProgramFolder(), "LOCALIZE.XML"}),
            "<L><STR0><AR>\xd9\x85\xd9\x88\xd8\xa7\xd9\x81\xd9\x82</AR></STR0>"
            "<STR1><EN>Cancel</EN></STR1></L>");
  Start({"/LA", "AR"});
  ASSERT_THAT(hostLanguages(), SizeIs(1));
  EXPECT_EQ(hostLanguages()[0].code, "AR");
  EXPECT_EQ(hostLanguages()[0].order, ReadingOrder::RightToLeft);
  EXPECT_EQ(hostLanguages()[0].okText, "\xd9\x85\xd9\x88\xd8\xa7\xd9\x81\xd9\x82");
  EXPECT_EQ(hostLanguages()[0].cancelText, "");
  EXPECT_EQ(hostAsked(), 0);
}

// The window system may start loading during the listing only where the
// run is sure to need it, never where a sole manual opens without a window.
TEST(AnticipatedWindowSystemTest, OnlyOnceTwoProductsHaveManuals) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> products;  // key, language
    int anticipated;
    bool windowShown;
  };
  // Products count only if they have manuals in the language. In the second row A and C count and
  // B does not, which makes two and one announcement; the four products of the last row still give
  // one, not one for each product after the first.
  const std::vector<Case> cases = {
      {"one of two in the language, one category", {{"A", "EN"}, {"B", "FR"}}, 0, false},
      {"two in the language", {{"A", "EN"}, {"B", "FR"}, {"C", "EN"}}, 1, true},
      {"many in the language", {{"A", "EN"}, {"B", "EN"}, {"C", "EN"}, {"D", "EN"}}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    for (const auto& [key, language] : c.products)
      launch.Product(key, {"opeg"}, language);
    launch.Start();
    EXPECT_EQ(launch.hostAnticipated(), c.anticipated);
    EXPECT_EQ(launch.hostAskedBeforeAnticipation(), 0);
    EXPECT_EQ(launch.shown.has_value(), c.windowShown);
    // Each start either shows the window or opens one manual, never both.
    EXPECT_EQ(launch.shell.requests().size(), c.windowShown ? 0U : 1U);
  }
}

TEST_F(StartupTest, SoleProductWithSeveralCategoriesOffersNoProductChoice) {
  // Two categories leave something to choose, so a window is needed although there is only one
  // product. Just the product button is pointless then, and nothing is written to the log.
  Product("XP-100", {"opeg", "useg"});
  Start();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->productFolder, "XP-100");
  EXPECT_FALSE(shown->productChoiceOffered);
  EXPECT_FALSE(ProductLog().has_value());
  EXPECT_FALSE(shown->productButtonVisible);
}

TEST(WhichProductTheWindowShowsTest, RememberedDrvOrFirst) {
  struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    std::optional<std::string> log;
    std::string shown;
    std::optional<std::string> logAfter;
  };
  // Only the rows with the DRV switch, written with a slash or a hyphen, change the log. A
  // remembered name that can't be used makes the window fall back to the first product, but the
  // log keeps it: "ZZ-9" is still there after AA-1 was shown.
  const Case cases[] = {
      {"first without a log", {}, std::nullopt, "AA-1", std::nullopt},
      {"the remembered one", {}, "BB-2", "BB-2", "BB-2"},
      {"remembered but unregistered", {}, "ZZ-9", "AA-1", "ZZ-9"},
      {"remembered without manuals", {}, "CC-3", "AA-1", "CC-3"},
      {"an empty log", {}, "", "AA-1", ""},
      {"the DRV product, remembered", {"/DRV", "BB-2"}, "AA-1", "BB-2", "BB-2"},
      {"a DRV product with manuals, unregistered", {"-DRV", "DD-4"}, std::nullopt, "DD-4", "DD-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    launch.Product("AA-1", {"opeg", "useg"});
    launch.Product("BB-2", {"opeg", "netg"});
    launch.machine.RegisterProduct("CC-3");  // no manuals at all
    // Has manuals but is not registered, so only the DRV switch reaches it. AA-1 and BB-2 still
    // make two listed products, which is why the product choice is offered in that row as well.
    launch.machine.AddCatalogue("DD-4", "opeg", "EN");
    if (c.log)
      WriteFile(launch.machine.ProductLogPath(), *c.log);
    launch.Start(c.arguments);
    ASSERT_TRUE(launch.shown.has_value());
    EXPECT_EQ(launch.shown->productFolder, c.shown);
    EXPECT_TRUE(launch.shown->productChoiceOffered);
    EXPECT_TRUE(launch.shown->productButtonVisible);
    EXPECT_EQ(launch.ProductLog(), c.logAfter);
    EXPECT_TRUE(launch.host.messages.empty());
  }
}

TEST_F(StartupTest, SoleProductNamedByDrvIsShownAndRemembered) {
  Product("XP-100", {"opeg", "useg"});
  // Manuals without a registration: XP-100 stays the only registered product, so no choice is
  // offered although the window shows XP-200. Being named by the switch is enough for it to be
  // remembered.
  machine.AddCatalogue("XP-200", "opeg", "EN");
  machine.AddCatalogue("XP-200", "useg", "EN");
  Start({"/DRV", "XP-200"});
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->productFolder, "XP-200");
  EXPECT_FALSE(shown->productChoiceOffered);
  EXPECT_EQ(ProductLog(), std::optional<std::string>("XP-200"));
}

TEST_F(StartupTest, DrvProductWithoutManualsShowsTextFourteen) {
  Product("XP-100", {"opeg", "useg"});
  Product("XP-200", {"opeg"});
  machine.RegisterProduct("XP-300");
  // Unlike a remembered product, one named by the switch has no fallback. The other two products
  // have manuals and are still not shown, and the failed name is not written to the log.
  Start({"/DRV", "XP-300"});
  ASSERT_THAT(host.messages, SizeIs(1));
  EXPECT_FALSE(shown.has_value());
  EXPECT_FALSE(ProductLog().has_value());
}

TEST(StartupDiagnostics, EveryNoManualMessageIsToldOnStandardErrorOnce) {
  struct Case {
    const char* name;
    std::uint32_t lcid;
    std::vector<std::string_view> arguments;
    std::string told;
  };
  // Names from the command line are told in quotes and escaped: the line break in "Q\nQ" comes out
  // as a backslash and an "n", so the message stays on one line. The language "fr" is told as it
  // was typed.
  const Case cases[] = {
      // The locale's number as the platform gives it, in place of %s.
      {"no language", kCustomLocale, {}, "no user-interface language for the locale %s"},
      {"neither the switch nor the locale",
       kCustomLocale,
       {"/LA", "Q\nQ"},
       R"(no user-interface language for the switch LA "Q\nQ" nor the locale %s)"},
      {"no product in the language",
       0,
       {"/LA", "fr"},
       R"(no installed product has manuals in the language "fr")"},
      {"product without manuals",
       0,
       {"/DRV", "XP-300"},
       R"(the product "XP-300" has no manuals in the language "EN")"},
      {"window shown", 0, {}, ""},
      {"sole manual opened", 0, {"/DRV", "XP-200"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    launch.machine.options().locale.lcid = c.lcid;
    // Three kinds of product for the rows: XP-100 needs a window, XP-200 opens its sole manual
    // when named, and XP-300 has nothing to show.
    launch.Product("XP-100", {"opeg", "useg"});
    launch.Product("XP-200", {"opeg"});
    launch.machine.RegisterProduct("XP-300");

    ::testing::internal::CaptureStderr();
    launch.Start(c.arguments);
    const std::string told = ::testing::internal::GetCapturedStderr();

    char number[16];
    // At least four hexadecimal digits, so 0x409 would read "0x0409". A 32-bit number takes at
    // most eight digits, which fits the buffer.
    std::snprintf(number, sizeof number, "0x%04X",
                  static_cast<unsigned>(launch.machine.services().locale.DefaultLcid()));
    // The whole capture is compared, so a message told twice or any stray output fails the row. An
    // empty expectation means that nothing at all was written.
    EXPECT_EQ(told, c.told.empty() ? ""
                                   : "orlix-manuals: no manual available: " +
                                         ReplaceAll(c.told, "%s", number) + "\n");
  }
}

TEST_F(StartupTest, LanguageKeepsItsLetterCaseAndSetsTheFace) {
  Product("XP-100", {"opeg", "useg"}, "JA");
  // The manuals lie under "JA" and are found all the same. The code then stays "ja" as typed, and
  // the font face for Japanese is chosen in spite of the small letters.
  Start({"/LA", "ja"});
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->languageCode, "ja");
  EXPECT_EQ(fontFace, "Meiryo UI");
}

TEST_F(StartupTest, AnotherRunningInstanceEndsTheStartQuietly) {
  Product("XP-100", {"useg"});
  // Claims the marker that Start will try, and keeps it until the test ends. Without it this
  // product would open its manual at once, so an empty request list shows that the start gave up.
  const std::unique_ptr<InstanceMarker> holder = MakeInstanceMarker(markerName());
  ASSERT_EQ(holder->Claim(), MarkerClaim::Claimed);
  Start();
  EXPECT_TRUE(shell.requests().empty());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(shown.has_value());
}

TEST_F(StartupTest, TheShownWindowAnswersRaiseRequests) {
  Product("XP-100", {"opeg", "useg"});
  Start();
  ASSERT_TRUE(shown.has_value());
#if defined(_WIN32)
  // The second instance finds the window by its title and raises it itself.
  EXPECT_THAT(host.raiseHandles, SizeIs(0));
#else
  // Here the window's host gets one handle to wait on for raise requests; a negative number would
  // be no valid descriptor.
  ASSERT_THAT(host.raiseHandles, SizeIs(1));
  EXPECT_GE(host.raiseHandles[0], 0);
#endif
}

TEST_F(StartupTest, TheShownWindowsButtonAndMenuItemRunTheirDialogsOnItsHost) {
  // Two products, so that the launcher offers the product button pressed below.
  Product("XP-100", {"opeg"});
  Product("XP-200", {"opeg"});
  // Replaces the script set by the constructor, so no snapshot is taken in this test. Each dialog
  // the launcher runs calls this script again, nested, with a client that is not the launcher, and
  // is cancelled.
  host.script = [](RecordingWindow& window) {
    // Only the launcher acts; the dialogs it runs are cancelled at once.
    if (auto* launcher = dynamic_cast<CZindraDlg*>(&window.client())) {
      launcher->OnCommand(kProductButtonId);
      launcher->OnSysCommand(kVersionInformationCommand);
    }
    return kDialogCancel;
  };
  Start();
  std::vector<std::uint16_t> templates;
  for (const DialogSpec& spec : host.dialogs)
    templates.push_back(spec.templateId);
  // The launcher comes first because it is recorded when it starts running, before the two dialogs
  // opened from within it.
  EXPECT_THAT(templates,
              ElementsAre(kLauncherTemplate, kProductSelectionTemplate, kVersionTemplate));
}

}  // namespace
}  // namespace orlix::test
