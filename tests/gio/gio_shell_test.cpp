// The GIO shell against real GIO on a desktop of the test's own, alone and
// under OpenManual.
#include "platform/linux/gio_shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "fixtures/fake_machine.h"
#include "fixtures/recording_shell.h"
#include "opening/open_manual.h"
#include "window/zindra_dlg.h"

namespace orlix {
namespace {

using test::Arguments;
using test::Desktop;
using test::FakeMachine;
using test::NulFields;
using test::ReadWholeFile;
using test::RecordingShell;
using test::ShellRequest;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each case has a Desktop of its own, so the single recorded launch belongs to that case. The
// handler must get the path as it is spelled on disk, not as it was requested: in the third case
// "manual folder/EN/user guide.pdf" arrives as "Manual Folder/en/User Guide.PDF".
TEST(GioShell, FileOpensWithTheDefaultApplicationOfItsType) {
  struct Case {
    std::string file;     // created
    std::string request;  // handed to the shell
  };
  const Case cases[] = {
      {"Manual Folder/EN/User Guide.pdf", "Manual Folder/EN/User Guide.pdf"},
      {"Handb\xC3\xBC"
       "cher/Gu\xC3\xAD"
       "a & Co.pdf",
       "Handb\xC3\xBC"
       "cher/Gu\xC3\xAD"
       "a & Co.pdf"},
      // Names match ignoring case, as the catalogue reader found them.
      {"Manual Folder/en/User Guide.PDF", "manual folder/EN/user guide.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const Desktop desktop;
    WriteFile(desktop.path(c.file), "%PDF-1.4\n%%EOF\n");

    EXPECT_EQ(desktop.Open(desktop.path(c.request), ShellUi::Forbidden), ShellOutcome::Opened);

    // The outcome only tells that something was launched. The recorded arguments show that it was
    // the PDF handler, and that spaces, "&" and UTF-8 bytes reached it as one argument.
    EXPECT_THAT(desktop.WaitForLaunch(), ElementsAre(Arguments{"pdf", desktop.path(c.file)}));
  }
}

// The address has to arrive byte for byte. Raw UTF-8 isn't percent-encoded, the empty part in
// "xp-100//en" isn't folded, and "HTTP" stays in capitals although it still selects the web
// handler.
TEST(GioShell, WebAddressOpensWithTheHandlerOfItsScheme) {
  const std::string_view addresses[] = {
      "http://redirect.test/qmt_pubs/redirect2.php?model=a&b_\xC3\x84rger&type=ug"
      "&lang=fran\xC3\xA7"
      "ais&filename=gu\xC3\xAD"
      "a.pdf&LGW=0x409",
      "https://download.test/qmt_cp_pubs/xp-100//en/a__b.pdf",
      "HTTP://redirect.test/qmt_pubs/redirect3.php?LG2=EN&OSC=WS&MKN=&PINF=support",
  };
  for (std::string_view address : addresses) {
    SCOPED_TRACE(std::string(address));
    const Desktop desktop;

    EXPECT_EQ(desktop.Open(address, ShellUi::Allowed), ShellOutcome::Opened);

    EXPECT_THAT(desktop.WaitForLaunch(), ElementsAre(Arguments{"web", std::string(address)}));
  }
}

TEST(GioShell, AnythingButAnExistingFileFails) {
  const Desktop desktop;
  WriteFile(desktop.path("EN/guide.pdf"), "%PDF-1.4\n%%EOF\n");
  // The last target is an existing file's path followed by a NUL and "x". Read as a C string it
  // would end at "guide.pdf" and open, so failure shows that the whole length counts. The NUL
  // comes from std::string(1, '\0') because a literal would end at it.
  const std::string cases[] = {
      desktop.path("EN/missing.pdf"),
      desktop.path("EN"),
      // A catalogue without a file name names its folder.
      desktop.path("EN/"),
      // Only http and https are addresses; the rest are paths that don't exist.
      "file://" + desktop.path("EN/guide.pdf"),
      "ftp://example.test/guide.pdf",
      "",
      desktop.path("EN/guide.pdf") + std::string(1, '\0') + "x",
  };
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(desktop.Open(target, ShellUi::Forbidden), ShellOutcome::Failed);
  }
  // All targets share this desktop, so one look after the loop covers every one of them.
  EXPECT_THAT(desktop.Launches(), IsEmpty());
}

// OpenManual on a fake machine with the real shell; the requests it made.
std::vector<ShellRequest> OpenManualInChild(const Desktop& desktop, FakeMachine& machine,
                                            std::string_view product, std::string_view key) {
  // InChild gives back only the callback's status, so the requests travel from the child to the
  // test through this file.
  const std::string requestsFile = machine.root() + "/shell-requests";
  const int code = desktop.InChild([&] {
    const Services& services = machine.services();
    // The recorder stands in front of the machine's shell: it notes each request, and the launches
    // still happen for the desktop to record. It is declared before the window, which uses it
    // through the services, and so outlives it.
    const RecordingShell shell(services.shell);
    const Services recorded = test::WithShell(services, shell);
    const ApplicationState application;
    CZindraDlg window(recorded, application);
    window.catalogue.productFolder = std::string(product);
    window.catalogue.languageCode = "EN";
    OpenManual(window, key);
    std::ofstream out(requestsFile, std::ios::binary);
    // Two fields for a request, each ended by a NUL, since a path can hold any other byte, even a
    // line break. One request is written as the target, NUL, "Forbidden", NUL.
    for (const ShellRequest& request : shell.requests())
      out << request.target << '\0' << (request.ui == ShellUi::Allowed ? "Allowed" : "Forbidden")
          << '\0';
    return out.good() ? 0 : 1;
  });
  // ASSERT_EQ works only in functions that return void. A failed child is therefore noted here,
  // and the caller still gets whatever requests could be read.
  EXPECT_EQ(code, 0);
  std::vector<ShellRequest> requests;
  const std::vector<std::string> fields = NulFields(ReadWholeFile(requestsFile));
  // Fields are taken in pairs. Comparing i + 1 with the size leaves out a field without a partner
  // and, unlike size() - 1, can't wrap around when there are none.
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
    requests.push_back(
        {fields[i], fields[i + 1] == "Allowed" ? ShellUi::Allowed : ShellUi::Forbidden});
  return requests;
}

TEST(GioShell, OpenManualHandsTheManualsPathToItsApplication) {
  struct Case {
    std::string fileName;  // as the catalogue names it
    std::string onDisk;    // where that is
  };
  const Case cases[] = {
      {"XP100 User Guide.pdf", "XP100 User Guide.pdf"},
      // Still a name in the category folder, never an address.
      {"http://guide.pdf", "http:/guide.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    const Desktop desktop;
    FakeMachine machine;
    machine.AddCatalogue("XP 100 Series", "useg", "EN", {.fileName = c.fileName});
    machine.AddManualFile("XP 100 Series", "useg", "EN", c.onDisk);
    const std::string folder = machine.CategoryFolder("XP 100 Series", "useg", "EN") + "/";

    EXPECT_THAT(OpenManualInChild(desktop, machine, "XP 100 Series", "useg"),
                ElementsAre(ShellRequest{folder + c.fileName, ShellUi::Forbidden}));

    EXPECT_THAT(desktop.WaitForLaunch(), ElementsAre(Arguments{"pdf", folder + c.onDisk}));
  }
}

// The shell is first asked directly, to show that both modes report NoAssociation here. OpenManual
// must then make exactly these two requests, Forbidden before Allowed, and stop: the manual
// exists, so no online address follows.
TEST(GioShell, FileWithoutApplicationGetsOneMoreAttemptAndNoAddress) {
  const Desktop desktop({.pdfRecorder = false});
  FakeMachine machine;
  machine.AddCatalogue("XP-100", "opeg", "EN");
  machine.AddManualFile("XP-100", "opeg", "EN", "manual.pdf");
  const std::string manual = machine.CategoryFolder("XP-100", "opeg", "EN") + "/manual.pdf";

  EXPECT_EQ(desktop.Open(manual, ShellUi::Forbidden), ShellOutcome::NoAssociation);
  // Without a desktop portal the further attempt is a plain one.
  EXPECT_EQ(desktop.Open(manual, ShellUi::Allowed), ShellOutcome::NoAssociation);
  EXPECT_THAT(OpenManualInChild(desktop, machine, "XP-100", "opeg"),
              ElementsAre(ShellRequest{manual, ShellUi::Forbidden},
                          ShellRequest{manual, ShellUi::Allowed}));
  EXPECT_THAT(desktop.Launches(), IsEmpty());
}

TEST(GioShell, MissingManualOpensTheOnlineAddress) {
  const Desktop desktop;
  FakeMachine machine;
  machine.options().downloadHost = "download.test";
  machine.AddCatalogue("XP-100", "cp_opeg", "EN", {.fileName = "Guide \xC3\xA9t\xC3\xA9.pdf"});
  // Built from the catalogue's values: "Guide" becomes "guide" and the space an underscore, while
  // the two bytes of each accented letter stay as they are. The cp_ key selects the download host.
  const std::string address =
      "http://download.test/qmt_cp_pubs/xp-100/og/en/guide_\xC3\xA9t\xC3\xA9.pdf";

  const std::vector<ShellRequest> requests =
      OpenManualInChild(desktop, machine, "XP-100", "cp_opeg");

  // An assertion, not an expectation, because requests[1] would be out of range with fewer than
  // two entries.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1], (ShellRequest{address, ShellUi::Allowed}));
  EXPECT_THAT(desktop.WaitForLaunch(), ElementsAre(Arguments{"web", address}));
}

}  // namespace
}  // namespace orlix

namespace orlix {
namespace {

// Hands out the tokens it was given, one per call, then none.
class QueuedTokens final : public LaunchTokenSource {
 public:
  explicit QueuedTokens(std::vector<LaunchToken> tokens) : tokens_(std::move(tokens)) {}
  std::optional<LaunchToken> NextLaunchToken() override {
    // Once the queue is used up, every further call gives nullopt. An empty queue thus stands for
    // a window system that has no tokens, which is when the start token counts.
    if (next_ >= tokens_.size())
      return std::nullopt;
    return tokens_[next_++];
  }

 private:
  std::vector<LaunchToken> tokens_;
  std::size_t next_ = 0;
};

// The launched programs record themselves in their own time, so this looks up to 1000 times, 10 ms
// apart, for about ten seconds. More launches than asked for also end the wait; the caller's exact
// match has to catch those.
bool WaitUntilLaunches(const Desktop& desktop, std::size_t count) {
  for (int i = 0; i < 1000; ++i) {
    if (desktop.Launches().size() >= count)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(GioShellLaunchTokens, EachLaunchGetsTheWindowSystemsTokenOrTheStartTokenOnce) {
  // Tells a variable that is absent from one that is set but empty.
  constexpr const char* kUnset = "(unset)";
  struct Case {
    const char* name;
    std::vector<LaunchToken> fromWindowSystem;
    // The launcher's own start token, set before the shell is made.
    std::optional<LaunchToken> atStart;
    // XDG_ACTIVATION_TOKEN and DESKTOP_STARTUP_ID of the two launches, in
    // any order.
    Arguments first;
    Arguments second;
  };
  // The value "spent" must not turn up in either launch: a token from the window system displaces
  // the start token, even when the two use different variables. Without one, "start" goes to the
  // first launch and the second gets nothing. The last case offers a foreign variable and an empty
  // value, and neither may count as a token.
  const Case cases[] = {
      {"Wayland tokens replace the start token",
       {{"XDG_ACTIVATION_TOKEN", "wl-1"}, {"XDG_ACTIVATION_TOKEN", "wl-2"}},
       LaunchToken{"XDG_ACTIVATION_TOKEN", "spent"},
       {"wl-1", kUnset},
       {"wl-2", kUnset}},
      {"an X11 startup id, and no stale Wayland token beside it",
       {{"DESKTOP_STARTUP_ID", "orlix-1_TIME42"}, {"DESKTOP_STARTUP_ID", "orlix-2_TIME43"}},
       LaunchToken{"XDG_ACTIVATION_TOKEN", "spent"},
       {kUnset, "orlix-1_TIME42"},
       {kUnset, "orlix-2_TIME43"}},
      {"none from the window system: the start token for the first launch only",
       {},
       LaunchToken{"XDG_ACTIVATION_TOKEN", "start"},
       {"start", kUnset},
       {kUnset, kUnset}},
      {"an X11 start id is handed on as well",
       {},
       LaunchToken{"DESKTOP_STARTUP_ID", "desk_TIME7"},
       {kUnset, "desk_TIME7"},
       {kUnset, kUnset}},
      {"no token anywhere", {}, std::nullopt, {kUnset, kUnset}, {kUnset, kUnset}},
      {"a token of another variable or an empty one is none",
       {{"LD_PRELOAD", "evil.so"}, {"XDG_ACTIVATION_TOKEN", ""}},
       std::nullopt,
       {kUnset, kUnset},
       {kUnset, kUnset}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Desktop desktop;
    WriteFile(desktop.path("guide.pdf"), "%PDF-1.4\n%%EOF\n");
    const int code = desktop.InChild([&] {
      // Set in the child, so that a start token changes neither the test's own environment nor the
      // next case's.
      if (c.atStart)
        ::setenv(c.atStart->variable.c_str(), c.atStart->value.c_str(), 1);
      QueuedTokens tokens(c.fromWindowSystem);
      const std::unique_ptr<Shell> shell = MakeGioShell(nullptr, &tokens);
      // A file and an address: both launches carry their token.
      const bool opened =
          shell->Open(desktop.path("guide.pdf"), ShellUi::Forbidden) == ShellOutcome::Opened &&
          shell->Open("https://guide.test/a.pdf", ShellUi::Allowed) == ShellOutcome::Opened;
      // The two calls are joined by &&, so a failed first launch skips the second, and either
      // failure gives status 1.
      return opened ? 0 : 1;
    });
    // Stops here on failure, since waiting for two launches that weren't both made would only run
    // out the time.
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(WaitUntilLaunches(desktop, 2));
    // The two launched programs run independently and may record in either order, so the pairs are
    // compared as a set. Exactly two must be there.
    EXPECT_THAT(desktop.LaunchTokens(), ::testing::UnorderedElementsAre(c.first, c.second));
  }
}

}  // namespace
}  // namespace orlix
