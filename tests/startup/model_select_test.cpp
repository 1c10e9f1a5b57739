/*
 * Runs the product selection dialog against a fake machine and a recording window, then checks its
 * list, its result and the product log. Run opens the dialog, and a script copies what it shows
 * before the given action presses a button. The chosen product and the log are read after Run has
 * returned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/fake_machine.h"
#include "fixtures/recording_ui.h"
#include "startup/model_select.h"

namespace orlix::test {
namespace {

using ::testing::ElementsAre;

class ModelSelectTest : public ::testing::Test {
 protected:
  // The texts are numbered so that a text shown on screen reveals the index it was taken from.
  ModelSelectTest() {
    for (int i = 0; i < 25; ++i)
      application.localizedTexts.push_back("text " + std::to_string(i));
  }

  // A product without a catalogue in the dialog's language is not listed, so both parts are set
  // up, in the "EN" that Run selects.
  void Product(std::string_view key) {
    machine->RegisterProduct(key);
    machine->AddCatalogue(key, "opeg", "EN");
  }

  // Runs the dialog; `act` presses its buttons while it is open.
  std::int32_t Run(std::string_view current,
                   const std::function<void(CModelSelect&, RecordingWindow&)>& act) {
    dialog_.emplace(machine->services(), application);
    dialog_->SetCurrentProduct(current);
    dialog_->SetDialogLanguage("EN");
    // The script runs inside DoModal. List and caption are copied before the action, so they show
    // the dialog as it opened and can be examined once it has closed.
    host.script = [&](RecordingWindow& window) {
      list = *dynamic_cast<RecordingListBox*>(window.ListBox(kProductListId));
      caption = window.Text();
      act(*dialog_, window);
      // An action that leaves the dialog open counts as cancelling it.
      return window.endedWith().value_or(kDialogCancel);
    };
    return dialog_->DoModal(host);
  }

  // An unset result means that no log file exists, which keeps "never written" apart from "written
  // but empty".
  std::optional<std::string> ProductLog() const {
    if (access(machine->ProductLogPath().c_str(), F_OK) != 0)
      return std::nullopt;
    return ReadWholeFile(machine->ProductLogPath());
  }

  // Valid only after Run, which creates the dialog.
  [[nodiscard]] std::string Chosen() const { return dialog_->GetChosenProduct(); }

  // A fresh machine for the next case of a table.
  void ResetMachine() { machine = std::make_unique<FakeMachine>(); }

  std::unique_ptr<FakeMachine> machine = std::make_unique<FakeMachine>();
  ApplicationState application;
  RecordingUiHost host;
  RecordingListBox list;
  std::string caption;

 private:
  std::optional<CModelSelect> dialog_;
};

void PressOk(CModelSelect& dialog, RecordingWindow&) {
  dialog.OnCommand(1);
}

TEST_F(ModelSelectTest, ListsInStoreOrderPreselectsAndRemembersOnOk) {
  Product("A");
  Product("B");
  Product("C");
  machine->RegisterProduct("D");  // no manuals
  EXPECT_EQ(Run("B", PressOk), kDialogOk);
  EXPECT_THAT(list.entries, ElementsAre("A", "B", "C"));
  EXPECT_EQ(caption, "text 4");
  EXPECT_EQ(Chosen(), "B");
  EXPECT_EQ(ProductLog(), std::optional<std::string>("B"));
}

TEST_F(ModelSelectTest, PreselectionSearchesFromTheSecondEntry) {
  struct Case {
    std::vector<std::string_view> products;
    std::string_view current;
    std::string chosen;
  };
  // The search starts at the second entry, ignores letter case and accepts an entry that merely
  // begins with the name. So "XP-100" selects "XP-1000" in the first row, although an exact match
  // stands before it.
  const Case cases[] = {
      {{"XP-100", "XP-1000"}, "XP-100", "XP-1000"},
      {{"XP-100__200 Series", "ZZ"}, "xp-100__200 series", "XP-100__200 Series"},
      {{"AA", "BB"}, "AA", "AA"},  // wraps round to the first entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.products));
    // Products of the previous row would otherwise still be listed.
    ResetMachine();
    for (std::string_view product : c.products)
      Product(product);
    EXPECT_EQ(Run(c.current, PressOk), kDialogOk);
    EXPECT_EQ(Chosen(), c.chosen);
  }
}

// An unknown current product leaves nothing selected, so OK has no product to return or to log.
TEST_F(ModelSelectTest, NothingSelectedOkEndsAsCancel) {
  Product("A");
  EXPECT_EQ(Run("Q-unknown", PressOk), kDialogCancel);
  EXPECT_EQ(list.selected, -1);
  EXPECT_EQ(Chosen(), "");
  EXPECT_FALSE(ProductLog().has_value());
}

TEST_F(ModelSelectTest, CancelWritesNothing) {
  Product("A");
  Product("B");
  EXPECT_EQ(Run("B", [](CModelSelect& dialog, RecordingWindow&) { dialog.OnCommand(2); }),
            kDialogCancel);
  EXPECT_FALSE(ProductLog().has_value());
}

TEST_F(ModelSelectTest, OkOnTheShownProductRewritesTheLog) {
  Product("A");
  Product("B");
  // The log starts with the other product, so finding "A" afterwards proves that it was rewritten.
  WriteFile(machine->ProductLogPath(), "B");
  EXPECT_EQ(Run("A", PressOk), kDialogOk);
  EXPECT_EQ(ProductLog(), std::optional<std::string>("A"));
}

TEST_F(ModelSelectTest, ButtonsTakeTheirTextsAndRightToLeftMirrors) {
  Product("A");
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    application.rightToLeft = rightToLeft;
    Rect okRect;
    std::string okText;
    std::string cancelText;
    // The texts and the rectangle are read while the window is open.
    Run("A", [&](CModelSelect&, RecordingWindow& window) {
      okText = window.Item(1)->Text();
      cancelText = window.Item(2)->Text();
      okRect = dynamic_cast<RecordingControl*>(window.Item(1))->PhysicalRect();
    });
    EXPECT_EQ(okText, "text 0");
    EXPECT_EQ(cancelText, "text 1");
    // 254 units wide: the OK button at 197..247 moves to 7..57.
    EXPECT_EQ(okRect, rightToLeft ? (Rect{7, 7, 57, 23}) : (Rect{197, 7, 247, 23}));
  }
}

}  // namespace
}  // namespace orlix::test
