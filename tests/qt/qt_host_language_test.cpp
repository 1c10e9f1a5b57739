// What the host shows of its own in the launcher's language: the message
// box's OK, the Open With dialog's texts, buttons and direction, the
// applications not registered for the file set apart, and the box that says
// none can open it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/language.h"
#include "platform/qt/qt_application_chooser.h"
#include "platform/qt/qt_host_texts.h"
#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Checks the texts, direction and row order that the host's message box and application chooser
// show, and the table of texts behind them. InLanguage is the common path: it sets the host's
// language, queues a probe, lets the caller open a modal window that blocks, and resets the
// language once that window is closed. The probes run inside the window's own event loop; they
// read its widgets through ButtonText, ShowsText and Rows, or drive them with Press. The cases
// share one host, so they rely on that reset. The last test opens no window and holds the text
// table against the launcher's language list.
const std::vector<std::string> kApplications = {"Page Reader", "Image Viewer", "Text Editor"};

// Qt's own word in a language, as its translation file has it.
QString QtWord(const char* qtLocale, const char* word) {
  // Loaded but not installed, so looking a word up does not change what the running application
  // shows.
  QTranslator translator;
  // A language without a translation file gives a null string.
  if (!translator.load(QStringLiteral("qtbase_") + QString::fromLatin1(qtLocale),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return {};
  return translator.translate("QPlatformTheme", word);
}

// Runs `ask` with the host in `language`; `probe` gets the modal window
// that shows, which is then closed. English again afterwards.
void InLanguage(const UiLanguage& language, const std::function<void()>& ask,
                const std::function<void(QWidget&)>& probe) {
  // The first use of the host makes the application, which the timer below needs.
  static_cast<void>(Host().fonts());
  Host().SetLanguage(language);
  bool probed = false;
  // Queued before `ask`, because `ask` blocks: the timer fires from the event loop of the modal
  // window it opens.
  QTimer::singleShot(0, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    // A failed ASSERT leaves only this lambda, so `probed` stays false and the check after `ask`
    // fails too.
    ASSERT_NE(shown, nullptr);
    probed = true;
    probe(*shown);
    // A probe may have closed the dialog itself; it is then hidden, and its result must not be
    // replaced by Rejected. A dialog still open has to be closed here, or `ask` would never
    // return.
    if (auto* dialog = qobject_cast<QDialog*>(shown); dialog != nullptr && dialog->isVisible())
      dialog->done(QDialog::Rejected);
  });
  ask();
  // Catches an `ask` that returns without having shown a modal window.
  EXPECT_TRUE(probed);
  Host().SetLanguage(UiLanguage{});
}

// A message box is asked directly, the chooser through its button box, found by object name. The
// cast holds because Qt gives both StandardButton enums the same values.
QString ButtonText(QWidget& shown, QDialogButtonBox::StandardButton which) {
  if (auto* box = qobject_cast<QMessageBox*>(&shown))
    return box->button(static_cast<QMessageBox::StandardButton>(which))->text();
  auto* buttons = shown.findChild<QDialogButtonBox*>(QString::fromLatin1(kChooserButtonsName));
  return buttons == nullptr ? QString() : buttons->button(which)->text();
}

// Compares whole label texts, so a prompt with an unfilled %1 or a word too many does not count.
bool ShowsText(QWidget& shown, const QString& text) {
  for (const QLabel* label : shown.findChildren<QLabel*>()) {
    if (label->text() == text)
      return true;
  }
  return false;
}

QListWidget* List(QWidget& dialog) {
  return dialog.findChild<QListWidget*>(QString::fromLatin1(kChooserListName));
}

// sendEvent delivers at once, so a case can check the effect of a key on its next line, and the
// widget needs no focus.
void Press(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// The code is in capitals here and in small letters below, so both spellings go through the host's
// lookup.
const UiLanguage kArabic{"AR", ReadingOrder::RightToLeft, "موافق", "إلغاء"};
// Languages without OK and Cancel of their own in the launcher's files.
const UiLanguage kArabicWithoutTexts{"ar", ReadingOrder::RightToLeft, "", ""};
const UiLanguage kRussianWithoutTexts{"ru", ReadingOrder::LeftToRight, "", ""};

TEST(QtHostLanguageTest, QtHasTranslationsForTheLanguagesTested) {
  // Else the cases below would pass on Qt's English.
  EXPECT_NE(QtWord("ar", "OK"), QString()) << "qt6-translations-l10n missing";
  // The word must differ from the English, or a button left untranslated would satisfy the Arabic
  // cases.
  EXPECT_NE(QtWord("ar", "OK"), QStringLiteral("OK"));
  EXPECT_NE(QtWord("ru", "Cancel"), QStringLiteral("Cancel"));
}

// The OK has three sources, tried in order: the language's own text, Qt's translation for its
// code, then English. kArabic stops at the first, kArabicWithoutTexts at the second, and "SR" and
// the default language end at "OK".
TEST(QtHostLanguageTest, TheMessageBoxsOkIsTheLaunchersElseQts) {
  struct Case {
    UiLanguage language;
    QString ok;
  };
  const Case cases[] = {
      {kArabic, QStringLiteral("موافق")},
      {kArabicWithoutTexts, QtWord("ar", "OK")},
      // Qt has no Serbian: its English.
      {UiLanguage{"SR", ReadingOrder::LeftToRight, "", ""}, QStringLiteral("OK")},
      {UiLanguage{}, QStringLiteral("OK")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.code);
    InLanguage(
        c.language,
        [] {
          Host().ShowMessage("No manual available.", "ORLIX Manuals", ReadingOrder::LeftToRight);
        },
        [&](QWidget& shown) {
          ASSERT_NE(qobject_cast<QMessageBox*>(&shown), nullptr);
          EXPECT_EQ(ButtonText(shown, QDialogButtonBox::Ok), c.ok);
          // Closes the box with Ok, so InLanguage finds it hidden and leaves it alone.
          qobject_cast<QMessageBox*>(&shown)->done(QMessageBox::Ok);
        });
  }
}

TEST(QtHostLanguageTest, TheChooserSpeaksTheLanguageInItsDirectionWithoutAWindow) {
  struct Case {
    UiLanguage language;
    QString title;
    QString prompt;
    QString ok;
    QString cancel;
    Qt::LayoutDirection direction;
  };
  const Case cases[] = {
      {kArabic, QStringLiteral("فتح باستخدام"),
       QStringLiteral("اختر التطبيق الذي يُفتح به \"guide.pdf\":"), QStringLiteral("موافق"),
       QStringLiteral("إلغاء"), Qt::RightToLeft},
      {UiLanguage{"he", ReadingOrder::RightToLeft, "", ""}, QStringLiteral("פתח באמצעות"),
       QStringLiteral("בחר את היישום שבו ייפתח \"guide.pdf\":"), QtWord("he", "OK"),
       QtWord("he", "Cancel"), Qt::RightToLeft},
      {kRussianWithoutTexts, QStringLiteral("Открыть с помощью"),
       QStringLiteral("Выберите приложение, чтобы открыть «guide.pdf»:"), QtWord("ru", "OK"),
       QtWord("ru", "Cancel"), Qt::LeftToRight},
      {UiLanguage{}, QStringLiteral("Open With"),
       QStringLiteral("Choose the application to open \"guide.pdf\" with:"), QStringLiteral("OK"),
       QStringLiteral("Cancel"), Qt::LeftToRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.code);
    // The probe only reads, so InLanguage rejects the dialog, and a rejected chooser must give no
    // index.
    InLanguage(
        c.language,
        [] { EXPECT_EQ(Chooser().ChooseApplication("guide.pdf", kApplications, 1), std::nullopt); },
        [&](QWidget& shown) {
          EXPECT_EQ(shown.windowTitle(), c.title);
          EXPECT_TRUE(ShowsText(shown, c.prompt));
          EXPECT_EQ(ButtonText(shown, QDialogButtonBox::Ok), c.ok);
          EXPECT_EQ(ButtonText(shown, QDialogButtonBox::Cancel), c.cancel);
          EXPECT_EQ(shown.layoutDirection(), c.direction);
          EXPECT_EQ(shown.parentWidget(), nullptr);
        });
  }
}

// The rows the list shows: a name, or "[heading]" for one that can't be
// chosen.
std::vector<std::string> Rows(QListWidget& list) {
  std::vector<std::string> rows;
  for (int row = 0; row < list.count(); ++row) {
    const QListWidgetItem* item = list.item(row);
    const std::string text = item->text().toStdString();
    // Appended, not "[" + text: GCC 12's -Wrestrict misreads that at -O2.
    rows.push_back(item->flags().testFlag(Qt::ItemIsSelectable)
                       ? text
                       : std::string("[").append(text).append("]"));
  }
  return rows;
}

TEST(QtHostLanguageTest, TheTypesApplicationsComeFirstAndTheOthersApart) {
  struct Case {
    const char* name;
    // How many names from the front of kApplications are registered for the file. The heading
    // follows them: row 1 for 1, row 0 for 0, and no heading for 3.
    std::size_t forTheType;
    std::vector<std::string> rows;
    // The row selected on opening is the first that can be chosen, so 1 when the heading takes row
    // 0.
    int selected;
    std::function<void(QDialog&)> act;
    // An index into kApplications, not a row: below the heading the row is one higher, so row 3,
    // "Text Editor", gives 2.
    std::optional<std::size_t> chosen;
  };
  const Case cases[] = {
      {"the first offered, OK",
       1,
       {"Page Reader", "[Other applications]", "Image Viewer", "Text Editor"},
       0,
       [](QDialog& dialog) {
         dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
       },
       0},
      {"Down passes over the heading",
       1,
       {"Page Reader", "[Other applications]", "Image Viewer", "Text Editor"},
       0,
       [](QDialog& dialog) {
         // From row 0 to row 2, as the heading in row 1 can't be selected; "Image Viewer" there is
         // index 1.
         Press(List(dialog), Qt::Key_Down);
         Press(List(dialog), Qt::Key_Return);
       },
       1},
      {"End, then the heading clicked twice",
       1,
       {"Page Reader", "[Other applications]", "Image Viewer", "Text Editor"},
       0,
       [](QDialog& dialog) {
         Press(List(dialog), Qt::Key_End);
         // Emits the signal a double click on the heading would cause. The dialog must stay open,
         // and Return must still choose "Text Editor", where End went.
         List(dialog)->itemDoubleClicked(List(dialog)->item(1));
         EXPECT_TRUE(dialog.isVisible());
         Press(List(dialog), Qt::Key_Return);
       },
       2},
      {"all registered: no heading",
       3,
       {"Page Reader", "Image Viewer", "Text Editor"},
       0,
       [](QDialog& dialog) { Press(List(dialog), Qt::Key_Return); },
       0},
      {"none registered: all under the heading",
       0,
       {"[Other applications]", "Page Reader", "Image Viewer", "Text Editor"},
       1,
       [](QDialog& dialog) {
         // Only the heading lies above row 1, so Up must leave the selection where it is.
         Press(List(dialog), Qt::Key_Up);
         EXPECT_EQ(List(dialog)->currentRow(), 1);
         List(dialog)->setCurrentRow(3);
         Press(List(dialog), Qt::Key_Return);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::size_t> chosen;
    InLanguage(
        UiLanguage{},
        [&] { chosen = Chooser().ChooseApplication("guide.pdf", kApplications, c.forTheType); },
        [&](QWidget& shown) {
          QListWidget* list = List(shown);
          ASSERT_NE(list, nullptr);
          EXPECT_EQ(Rows(*list), c.rows);
          EXPECT_EQ(list->currentRow(), c.selected);
          c.act(*qobject_cast<QDialog*>(&shown));
        });
    // Set only when `ask` returns, after the probe has run, so it can't be checked inside the
    // probe.
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST(QtHostLanguageTest, NoApplicationIsSaidInTheChoosersPlace) {
  for (const bool overWindow : {false, true}) {
    SCOPED_TRACE(overWindow ? "over the launcher window" : "without a window");
    const auto probe = [&](QWidget& shown, QWidget* launcher) {
      auto* box = qobject_cast<QMessageBox*>(&shown);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("فتح باستخدام"));
      EXPECT_EQ(box->text(), QStringLiteral("لا يوجد تطبيق يمكنه فتح \"<b>guide</b>.pdf\"."));
      // The file name holds tags on purpose: with automatic detection Qt could take them as markup
      // and show a bold word instead of the name.
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
      EXPECT_EQ(ButtonText(shown, QDialogButtonBox::Ok), QStringLiteral("موافق"));
      EXPECT_EQ(box->parentWidget(), launcher);
      box->done(QMessageBox::Ok);
    };
    const auto ask = [] { Chooser().ReportNoApplication("<b>guide</b>.pdf"); };
    if (!overWindow) {
      InLanguage(kArabic, ask, [&](QWidget& shown) { probe(shown, nullptr); });
      continue;
    }
    TestClient client;
    client.onInit = [](DialogWindow& window) { window.SetLayoutRtl(true); };
    // The box is asked for while the launcher window runs, so that window must be its parent.
    RunShown(client, Size{200, 100}, [&](DialogWindow&, QWidget& launcher) {
      InLanguage(kArabic, ask, [&](QWidget& shown) { probe(shown, &launcher); });
    });
  }
}

TEST(QtHostLanguageTest, EveryLanguageOfTheLauncherHasTheHostsTexts) {
  const HostTexts& english = HostTextsFor("EN");
  EXPECT_STREQ(english.openWith, "Open With");
  // Addresses are compared: an unknown code gives the English entry itself, and letter case makes
  // no difference.
  EXPECT_EQ(&HostTextsFor("xx"), &english);
  EXPECT_EQ(&HostTextsFor("fr"), &HostTextsFor("FR"));
  for (const std::string_view code : kLanguageList) {
    SCOPED_TRACE(std::string(code));
    const HostTexts& texts = HostTextsFor(code);
    // An unknown code falls back to English, so a language missing from the table shows up here as
    // "EN".
    EXPECT_EQ(std::string_view(texts.code), code);
    // Exactly one place for the file name; with none, the text would not say which file is meant.
    for (const char* withName : {texts.chooseApplication, texts.noApplication})
      EXPECT_EQ(QString::fromUtf8(withName).count(QStringLiteral("%1")), 1) << withName;
    if (code == "EN")
      continue;
    EXPECT_STRNE(texts.openWith, english.openWith);
    EXPECT_STRNE(texts.chooseApplication, english.chooseApplication);
    EXPECT_STRNE(texts.otherApplications, english.otherApplications);
    EXPECT_STRNE(texts.noApplication, english.noApplication);
  }
}

}  // namespace
}  // namespace orlix::qt_test
