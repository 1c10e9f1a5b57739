// The Open With dialog: what it shows, the keys and buttons that choose or
// cancel, and its place over the launcher window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_application_chooser.h"
#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Not in alphabetical order, so a dialog that sorted them would fail. The expected choices below
// are indexes into this list.
const std::vector<std::string> kApplications = {"Alpha Reader", "Zeta Viewer", "Text Tool"};

// sendEvent delivers at once, so whatever the key does has happened by the time this returns.
void Press(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Asks; `act` gets the dialog once it shows and answers for the user.
std::optional<std::size_t> ChooseWith(const std::string& fileName,
                                      const std::function<void(QDialog&)>& act) {
  // Makes Qt's application, which the timer and the dialog need.
  static_cast<void>(Host().fonts());
  bool shown = false;
  // Set before the call that blocks: the timer fires inside the dialog's own event loop, the only
  // time a test can reach it.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = true;
    act(*dialog);
    // A case that left it open must not hang the run.
    if (dialog->isVisible())
      dialog->done(QDialog::Rejected);
  });
  // The last argument is one past the last index, so it names none of the applications; the first
  // row is still expected to be current.
  const std::optional<std::size_t> chosen =
      Chooser().ChooseApplication(fileName, kApplications, kApplications.size());
  // Fails the case if no dialog came up, which a plain empty answer would hide.
  EXPECT_TRUE(shown);
  return chosen;
}

QListWidget* List(QDialog& dialog) {
  return dialog.findChild<QListWidget*>(QString::fromLatin1(kChooserListName));
}

QPushButton* Button(QDialog& dialog, QDialogButtonBox::StandardButton which) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QString::fromLatin1(kChooserButtonsName));
  // Null if the box is missing, and also if it lacks that button.
  return buttons == nullptr ? nullptr : buttons->button(which);
}

TEST(QtApplicationChooserTest, ShowsTheFileAndTheApplicationsWithTheFirstChosen) {
  ChooseWith("<b>guide</b>.pdf", [](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Open With");
    EXPECT_TRUE(dialog.isModal());
    bool named = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      // The label's text holds the tags whether or not they are rendered, so the format is checked
      // too: only plain text shows a file name with markup as it is.
      if (label->text().contains(QStringLiteral("<b>guide</b>.pdf"))) {
        named = true;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
      }
    }
    EXPECT_TRUE(named);
    QListWidget* list = List(dialog);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (int row = 0; row < list->count(); ++row)
      names.push_back(list->item(row)->text().toStdString());
    EXPECT_EQ(names, kApplications);
    EXPECT_EQ(list->currentRow(), 0);
    // No launcher window is open here to take a direction from.
    EXPECT_EQ(dialog.layoutDirection(), Qt::LeftToRight);
  });
}

TEST(QtApplicationChooserTest, KeysAndButtonsChooseOrCancel) {
  // `chosen` is the index expected back, or nothing for a cancelled dialog.
  struct Case {
    const char* name;
    std::function<void(QDialog&)> act;
    std::optional<std::size_t> chosen;
  };
  const Case cases[] = {
      {"Return", [](QDialog& dialog) { Press(List(dialog), Qt::Key_Return); }, 0},
      {"Down, Return",
       [](QDialog& dialog) {
         // The dialog opens on row 0, so one step down chooses 1.
         Press(List(dialog), Qt::Key_Down);
         Press(List(dialog), Qt::Key_Return);
       },
       1},
      {"last row, OK",
       [](QDialog& dialog) {
         List(dialog)->setCurrentRow(2);
         Button(dialog, QDialogButtonBox::Ok)->click();
       },
       2},
      {"Down, Escape",
       [](QDialog& dialog) {
         // Moves off the first row first, to show that a cancelled dialog gives nothing rather
         // than the row it was on.
         Press(List(dialog), Qt::Key_Down);
         Press(List(dialog), Qt::Key_Escape);
       },
       std::nullopt},
      {"Cancel", [](QDialog& dialog) { Button(dialog, QDialogButtonBox::Cancel)->click(); },
       std::nullopt},
      // Nothing chosen: OK can't be pressed.
      {"no row",
       [](QDialog& dialog) {
         List(dialog)->setCurrentRow(-1);
         EXPECT_FALSE(Button(dialog, QDialogButtonBox::Ok)->isEnabled());
         // Return must not get round the disabled button. The dialog stays open, ChooseWith
         // rejects it, and the answer is empty.
         Press(List(dialog), Qt::Key_Return);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseWith("guide.pdf", c.act), c.chosen);
  }
}

TEST(QtApplicationChooserTest, IsModalOverTheLauncherWindowInItsDirection) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    TestClient client;
    client.onInit = [rightToLeft](DialogWindow& window) { window.SetLayoutRtl(rightToLeft); };
    std::optional<std::size_t> chosen;
    RunShown(client, Size{200, 100}, [&](DialogWindow&, QWidget& launcher) {
      // Asked from within the probe, while the launcher window is shown, so that the dialog has a
      // parent to take.
      chosen = ChooseWith("guide.pdf", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &launcher);
        EXPECT_EQ(dialog.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // End goes to the last of the three rows, index 2.
        Press(List(dialog), Qt::Key_End);
        Press(List(dialog), Qt::Key_Return);
      });
    });
    // Checked after the run, so a probe that never ran fails here with an empty answer.
    EXPECT_EQ(chosen, std::optional<std::size_t>(2));
  }
}

}  // namespace
}  // namespace orlix::qt_test
