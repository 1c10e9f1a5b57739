// The applications offered for a file no application is associated with,
// and the user's choice among them, against real GIO on a desktop of the
// test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "desktop.h"
#include "fixtures/fake_machine.h"
#include "platform/application_chooser.h"
#include "platform/linux/gio_shell.h"

namespace orlix {
namespace {

using test::Arguments;
using test::Desktop;
using test::DesktopSpec;
using test::NulFields;
using test::ReadWholeFile;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands for the host's dialog: notes what it was shown (file name, then the
// names, each ending in a NUL) and answers as the user would.
class ScriptedChooser final : public ApplicationChooser {
 public:
  ScriptedChooser(std::string record, std::optional<std::size_t> answer)
      : record_(std::move(record)), answer_(answer) {}

  std::optional<std::size_t> ChooseApplication(const std::string& fileName,
                                               const std::vector<std::string>& applications,
                                               std::size_t) override {
    std::ofstream out(record_, std::ios::binary);
    out << fileName << '\0';
    for (const std::string& name : applications)
      out << name << '\0';
    return answer_;
  }
  void ReportNoApplication(const std::string&) override {}

 private:
  std::string record_;
  std::optional<std::size_t> answer_;
};

// Applications for no PDF files: two in menus, one hidden, one that takes no
// file, and a hidden one for text.
void AddApplications(const Desktop& desktop) {
  desktop.AddRecorder("zeta.desktop", "Zeta Viewer", "zeta", "");
  desktop.AddRecorder("alpha.desktop", "Alpha Reader", "alpha", "", true, "%u");
  desktop.AddRecorder("hidden.desktop", "Hidden Helper", "hidden", "", false);
  desktop.AddRecorder("nofile.desktop", "No File", "nofile", "", true, "");
  desktop.AddRecorder("text.desktop", "Text Tool", "text", "text/plain;", false);
  // GIO finds the applications of a type in the cache that
  // update-desktop-database writes.
  WriteFile(desktop.path("data/applications/mimeinfo.cache"),
            "[MIME Cache]\ntext/plain=text.desktop;\n");
}

TEST(GioChooser, OffersTheTypesApplicationsFirstThenEveryShownOneByName) {
  const Desktop desktop(DesktopSpec{.pdfRecorder = false});
  AddApplications(desktop);
  const std::string record = desktop.path("offered");
  const int code = desktop.InChild([&] {
    std::ofstream out(record, std::ios::binary);
    for (const char* type : {"text/plain", "application/pdf"}) {
      for (const std::string& id : ApplicationsToOffer(type).ids)
        out << id << '\0';
      out << "|" << '\0';
    }
    return 0;
  });
  ASSERT_EQ(code, 0);

  // The hidden one for text is offered for text alone; nothing that starts
  // without the file, and no hidden application of another type.
  EXPECT_THAT(NulFields(ReadWholeFile(record)),
              ElementsAre("text.desktop", "alpha.desktop", "zeta.desktop", "|", "alpha.desktop",
                          "zeta.desktop", "|"));
}

TEST(GioChooser, TheChosenApplicationOpensTheFileAndCancelOpensNothing) {
  struct Case {
    const char* name;
    ShellUi ui;
    std::optional<std::size_t> answer;
    bool withApplications;
    ShellOutcome outcome;
    bool asked;
    std::vector<Arguments> launches;  // the file's path is appended
  };
  const Case cases[] = {
      {"second chosen", ShellUi::Allowed, 1, true, ShellOutcome::Opened, true, {{"zeta"}}},
      {"first chosen", ShellUi::Allowed, 0, true, ShellOutcome::Opened, true, {{"alpha"}}},
      {"cancelled", ShellUi::Allowed, std::nullopt, true, ShellOutcome::NoAssociation, true, {}},
      {"no user interface", ShellUi::Forbidden, 0, true, ShellOutcome::NoAssociation, false, {}},
      {"nothing to offer", ShellUi::Allowed, 0, false, ShellOutcome::NoAssociation, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Desktop desktop(DesktopSpec{.pdfRecorder = false});
    if (c.withApplications)
      AddApplications(desktop);
    const std::string manual = desktop.path("EN/User Guide.pdf");
    WriteFile(manual, "%PDF-1.4\n%%EOF\n");
    const std::string record = desktop.path("asked");

    const int code = desktop.InChild([&] {
      ScriptedChooser chooser(record, c.answer);
      return 10 + static_cast<int>(MakeGioShell(&chooser)->Open(manual, c.ui));
    });

    EXPECT_EQ(code, 10 + static_cast<int>(c.outcome));
    if (c.asked) {
      EXPECT_THAT(NulFields(ReadWholeFile(record)),
                  ElementsAre("User Guide.pdf", "Alpha Reader", "Zeta Viewer"));
    } else {
      EXPECT_FALSE(std::ifstream(record).good());
    }
    std::vector<Arguments> expected = c.launches;
    // A local file goes as its path, also to an application for addresses.
    for (Arguments& launch : expected)
      launch.push_back(manual);
    EXPECT_EQ(c.launches.empty() ? desktop.Launches() : desktop.WaitForLaunch(), expected);
  }
}

}  // namespace
}  // namespace orlix
