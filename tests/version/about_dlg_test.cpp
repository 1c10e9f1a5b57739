/*
 * Checks the version text twice: built directly from given values, and shown by the dialog on a
 * fake machine, where the host's script reads it and presses the button.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures/fake_machine.h"
#include "fixtures/recording_ui.h"
#include "version/about_dlg.h"

namespace orlix::test {
namespace {

TEST(VersionTextTest, LinesWithAndWithoutAProduct) {
  EXPECT_EQ(BuildVersionText("1.00.00", "ORLIX Manuals", std::string("XP-100 Series"), "2.10"),
            "ORLIX Manuals Launcher\n  Version 1.00.00\nORLIX Manuals\n  XP-100 Series\n"
            "  Version 2.10\nCopyright (C) ORLIX Corporation.\nAll rights reserved.");
  // Without a product its lines shrink to one empty line, and the caption and second version are
  // ignored.
  EXPECT_EQ(BuildVersionText("1.0", "ignored", std::nullopt, "ignored"),
            "ORLIX Manuals Launcher\n  Version 1.0\n\nCopyright (C) ORLIX Corporation.\n"
            "All rights reserved.");
}

TEST(CAboutDlgTest, ShowsBothVersionsReadAfreshWithTheKeyNameAsItIs) {
  FakeMachine machine;
  // The two files hold different versions, so mixing up the program's and the product's would
  // show.
  machine.AddProgramFile("VERINFO.OSI", "[Version]\r\nDriverVer=04/01/2015,1.00.00\r\n");
  WriteFile(machine.ManualBase() + JoinPath({"XP__100 & Co", "VERINFO.OSI"}),
            "[Version]\r\nDriverVer=01/10/2015,2.10\r\n");
  ApplicationState application;
  // Numbered texts reveal the index used: the dialog shows entry 2.
  for (int i = 0; i < 25; ++i)
    application.localizedTexts.push_back("text " + std::to_string(i));
  RecordingUiHost host;
  CAboutDlg dialog(machine.services(), application, std::string("XP__100 & Co"));
  std::string shown;
  host.script = [&](RecordingWindow& window) {
    shown = window.Item(kVersionTextId)->Text();
    dialog.OnCommand(1);
    // If the command didn't end the dialog, this gives cancel and the check for OK fails.
    return window.endedWith().value_or(kDialogCancel);
  };
  EXPECT_EQ(dialog.DoModal(host), kDialogOk);
  EXPECT_EQ(shown,
            "ORLIX Manuals Launcher\n  Version 1.00.00\ntext 2\n  XP__100 & Co\n  Version 2.10\n"
            "Copyright (C) ORLIX Corporation.\nAll rights reserved.");
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].templateId, 100);
  EXPECT_EQ(host.dialogs[0].caption, "Version Information");
}

}  // namespace
}  // namespace orlix::test
