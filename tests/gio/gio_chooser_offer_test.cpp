// What the chooser is given on a real desktop: the applications registered
// for the file's type first and counted, the others after them; and on a
// desktop where nothing at all can open the file, the word that nothing can.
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

using test::Desktop;
using test::DesktopSpec;
using test::NulFields;
using test::ReadWholeFile;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes each call in a record ("choose" or "none", the file name, then what
// it was shown, each ending in a NUL) and cancels.
class RecordingChooser final : public ApplicationChooser {
 public:
  explicit RecordingChooser(std::string record) : record_(std::move(record)) {}

  std::optional<std::size_t> ChooseApplication(const std::string& fileName,
                                               const std::vector<std::string>& applications,
                                               std::size_t forTheType) override {
    std::ofstream out(record_, std::ios::binary | std::ios::app);
    out << "choose" << '\0' << fileName << '\0' << forTheType << '\0';
    for (const std::string& name : applications)
      out << name << '\0';
    return std::nullopt;
  }
  void ReportNoApplication(const std::string& fileName) override {
    std::ofstream out(record_, std::ios::binary | std::ios::app);
    out << "none" << '\0' << fileName << '\0';
  }

 private:
  std::string record_;
};

TEST(GioChooserOffer, ThePdfViewerComesFirstAndTheOthersAreCountedApart) {
  const Desktop desktop(DesktopSpec{.pdfRecorder = false});
  // By name the viewer would come last.
  desktop.AddRecorder("pages.desktop", "Pages Viewer", "pages", "application/pdf;");
  desktop.AddRecorder("images.desktop", "Image Viewer", "images", "image/png;");
  desktop.AddRecorder("editor.desktop", "Editor", "editor", "text/plain;");
  WriteFile(desktop.path("data/applications/mimeinfo.cache"),
            "[MIME Cache]\napplication/pdf=pages.desktop;\nimage/png=images.desktop;\n"
            "text/plain=editor.desktop;\n");
  const std::string record = desktop.path("offered");
  const int code = desktop.InChild([&] {
    const ApplicationOffer offer = ApplicationsToOffer("application/pdf");
    std::ofstream out(record, std::ios::binary);
    out << offer.forTheType << '\0';
    for (const std::string& id : offer.ids)
      out << id << '\0';
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_THAT(NulFields(ReadWholeFile(record)),
              ElementsAre("1", "pages.desktop", "editor.desktop", "images.desktop"));
}

TEST(GioChooserOffer, ADesktopWithoutAnyApplicationSaysSoInsteadOfChoosing) {
  struct Case {
    const char* name;
    ShellUi ui;
    std::vector<std::string> record;
  };
  const Case cases[] = {
      {"user interface allowed", ShellUi::Allowed, {"none", "User Guide.pdf"}},
      // The first, silent attempt never speaks.
      {"no user interface", ShellUi::Forbidden, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the web recorder, which takes no files and shows in no menu.
    const Desktop desktop(DesktopSpec{.pdfRecorder = false});
    const std::string manual = desktop.path("EN/User Guide.pdf");
    WriteFile(manual, "%PDF-1.4\n%%EOF\n");
    const std::string record = desktop.path("asked");
    WriteFile(record, "");

    const int code = desktop.InChild([&] {
      RecordingChooser chooser(record);
      return 10 + static_cast<int>(MakeGioShell(&chooser)->Open(manual, c.ui));
    });

    EXPECT_EQ(code, 10 + static_cast<int>(ShellOutcome::NoAssociation));
    EXPECT_EQ(NulFields(ReadWholeFile(record)), c.record);
    EXPECT_THAT(desktop.Launches(), IsEmpty());
  }
}

}  // namespace
}  // namespace orlix
