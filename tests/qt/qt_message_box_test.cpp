// The startup message box: its text and caption exactly as the text files
// give them, whatever markup they hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Shows the message; `probe` sees the box once it shows, then it is closed.
void ShowMessageAndProbe(const std::string& text, const std::string& caption, ReadingOrder order,
                         const std::function<void(QMessageBox&)>& probe) {
  // The application exists from the host's first use on.
  static_cast<void>(Host().fonts());
  bool probed = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<QMessageBox*>(widget); shown != nullptr && shown->isVisible())
        box = shown;
    }
    ASSERT_NE(box, nullptr);
    probed = true;
    probe(*box);
    box->done(QMessageBox::Ok);
  });
  Host().ShowMessage(text, caption, order);
  EXPECT_TRUE(probed);
}

TEST(QtMessageBoxTest, ShowsTheTextsAsPlainText) {
  const std::string texts[] = {
      "<b>No</b> manual &amp; <i>nothing</i>",
      "<a href=\"file:///etc/passwd\">Click</a>",
      "1 < 2 > 0",
      "No manual available.",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ShowMessageAndProbe(text, "<b>Caption</b>", ReadingOrder::LeftToRight, [&](QMessageBox& box) {
      EXPECT_EQ(box.textFormat(), Qt::PlainText);
      EXPECT_EQ(box.text().toStdString(), text);
      EXPECT_EQ(box.windowTitle().toStdString(), "<b>Caption</b>");
      EXPECT_EQ(box.icon(), QMessageBox::Warning);
      const QList<QLabel*> labels = box.findChildren<QLabel*>();
      bool textLabelFound = false;
      for (const QLabel* label : labels) {
        if (label->text().toStdString() != text)
          continue;
        textLabelFound = true;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
      }
      EXPECT_TRUE(textLabelFound);
    });
  }
}

}  // namespace
}  // namespace orlix::qt_test
