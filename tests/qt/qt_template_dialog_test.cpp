// Dialogs made from templates in dialog units: their size and items in
// pixels of the dialog font's base units, the list box, the buttons and the
// keys that press them, mirroring, and a dialog run from inside another.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Checks how the host turns a DialogSpec into a running dialog by comparing the result with
// numbers the test computes separately. The templates built here go through RunTemplate together
// with a client: the client's onInit hook fills or changes items before the dialog is shown, and a
// probe then inspects the widgets and sends them events. The commands a client recorded and the
// value a run returned are compared once the run is over. Items are reached both through
// DialogWindow by id and through the Qt widget tree by class or text, so the two views have to
// agree.
constexpr std::int32_t kListId = 1007;
constexpr std::int32_t kTextId = 1010;

// Bounds are edges in dialog units, not a position and a size: Rect{7, 7, 190, 96} is 183 units
// wide and 89 high. Flags such as tabStop, border and defaultButton keep TemplateItem's own
// defaults, so a template sets the ones it needs afterwards.
TemplateItem ItemOf(ControlKind kind, std::int32_t id, Rect bounds, std::string text = {}) {
  TemplateItem item;
  item.kind = kind;
  item.id = id;
  item.bounds = bounds;
  item.text = std::move(text);
  return item;
}

// The product selection dialog's template: a list and two buttons.
DialogSpec ListTemplate() {
  DialogSpec spec;
  spec.templateId = 104;
  spec.caption = "Select Product";
  // In the same units as the items' bounds: the buttons end at 247, which leaves 254 - 247 = 7
  // units on the right, the margin the list has on the left.
  spec.templateSize = Size{254, 104};
  spec.fontFace = "MS Shell Dlg";
  spec.fontPoints = 10;
  TemplateItem list = ItemOf(ControlKind::ListBox, kListId, Rect{7, 7, 190, 96});
  list.border = true;
  list.verticalScroll = true;
  list.tabStop = true;
  TemplateItem ok = ItemOf(ControlKind::Button, kDialogOk, Rect{197, 7, 247, 23}, "OK");
  ok.tabStop = true;
  TemplateItem cancel =
      ItemOf(ControlKind::Button, kDialogCancel, Rect{197, 29, 247, 45}, "Cancel");
  cancel.tabStop = true;
  // Tests rely on this order. Children() is expected to give list, OK, Cancel, and the list, as
  // the first item with a tab stop, is expected to have the focus when the dialog opens.
  spec.items = {list, ok, cancel};
  return spec;
}

// The version dialog's template: an icon, a text and a default OK button.
DialogSpec TextTemplate() {
  DialogSpec spec;
  spec.templateId = 100;
  spec.caption = "Version Information";
  spec.templateSize = Size{290, 75};
  spec.fontFace = "MS Shell Dlg";
  spec.fontPoints = 8;
  // With -1 as its id the icon is not looked up through Item(); the test tells its label from the
  // text's by the pixmap.
  TemplateItem icon = ItemOf(ControlKind::Icon, -1, Rect{16, 27, 37, 47});
  icon.iconId = 128;
  TemplateItem text = ItemOf(ControlKind::Static, kTextId, Rect{53, 9, 224, 66}, "placeholder");
  text.noPrefix = true;
  TemplateItem ok = ItemOf(ControlKind::Button, kDialogOk, Rect{233, 52, 283, 68}, "OK");
  ok.tabStop = true;
  ok.defaultButton = true;
  // The static text has to stay second, because a test changes its noPrefix flag through items[1].
  spec.items = {icon, text, ok};
  return spec;
}

// A client that can act on the commands it records.
class CommandClient : public TestClient {
 public:
  std::function<void(std::int32_t)> onCommand;

  void OnCommand(std::int32_t controlId) override {
    // Recorded before the callback runs, so a callback that ends the run or starts a nested dialog
    // finds the command already in the list.
    TestClient::OnCommand(controlId);
    // Calling an empty std::function throws std::bad_function_call, and tests may leave onCommand
    // unset.
    if (onCommand)
      onCommand(controlId);
  }
};

// Runs the template dialog; `probe` runs once it is shown, then the run
// ends with OK unless the probe ended it.
std::int32_t RunTemplate(TestClient& client, const DialogSpec& spec, const Probe& probe) {
  return RunShown(client, spec, probe);
}

// What the test expects, worked out on its own: the font at the template's
// points, its average letter width and its height.
struct Expected {
  QFont font;
  // Four horizontal dialog units make unitX pixels, and eight vertical ones make unitY. Both are
  // 0, and so useless for conversion, until ExpectedFor has filled them.
  int unitX = 0;
  int unitY = 0;

  [[nodiscard]] int X(int dialogUnits) const {
    // Divided as a double so that the fraction survives until the rounding. With unitX 7, 7 units
    // are 49 / 4 = 12.25 and give 12, while 254 units are 444.5, which lround takes away from zero
    // to 445.
    return static_cast<int>(std::lround(dialogUnits * unitX / 4.0));
  }
  [[nodiscard]] int Y(int dialogUnits) const {
    return static_cast<int>(std::lround(dialogUnits * unitY / 8.0));
  }
  // Left, top, width and height each converted.
  [[nodiscard]] QRect Pixels(Rect bounds) const {
    // Width and height are converted themselves, not taken from converted edges, which can differ
    // by a pixel. With unitX 7 the list's left of 7 gives 12 and its width of 183 gives 320, so it
    // ends at 332; converting its right edge of 190 would give 332.5 and round to 333.
    return QRect(X(bounds.left), Y(bounds.top), X(bounds.width()), Y(bounds.height()));
  }
};

// The host makes the application on first need; fonts want one.
void EnsureApplication() {
  // The surface is of no interest; the call is made for its side effect and the cast marks the
  // result as dropped on purpose.
  static_cast<void>(Host().ScreenSurface());
}

// An empty family selects the system's general font, which is what the tests expect for a face
// that is not installed. The pixel size is set before the metrics are made, because a QFontMetrics
// does not follow later changes to the font.
Expected ExpectedFor(const QString& family, int points) {
  EnsureApplication();
  Expected expected;
  expected.font =
      family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(family);
  const double dpi = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
  // A point is 1/72 inch. At 96 dpi, 10 points are 13.33 and become 13 pixels, and 8 points are
  // 10.67 and become 11.
  expected.font.setPixelSize(static_cast<int>(std::lround(points * dpi / 72.0)));
  const QFontMetrics metrics(expected.font);
  // All 52 letters are measured as one string, so the rounding happens once, on the mean: an
  // advance of 340 pixels gives 6.54 and a unit of 7.
  expected.unitX =
      static_cast<int>(std::lround(metrics.horizontalAdvance(QStringLiteral(
                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                   52.0));
  expected.unitY = metrics.height();
  return expected;
}

// An installed family other than the system font's, asked for in capitals.
QString OtherInstalledFamily() {
  // The font database can be asked only while a GUI application exists.
  EnsureApplication();
  const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  for (const QString& family : QFontDatabase::families()) {
    // A family whose name is already all capitals is passed over, since asking for it in capitals
    // would not differ from its installed spelling.
    if (family.compare(system, Qt::CaseInsensitive) != 0 && family.toUpper() != family)
      return family;
  }
  return {};
}

// The template's push button of that id, found by its text.
QPushButton* ButtonWithId(QWidget& dialog, DialogWindow& window, std::int32_t id) {
  // The text serves as the link between the item's id and its Qt button, so it must differ from
  // button to button. It is compared as stored, with any "&" still in it. The result is null for
  // an unknown id and for an item that no push button matches.
  const HostWindow* item = window.Item(id);
  if (item == nullptr)
    return nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == QString::fromStdString(item->Text()))
      return button;
  }
  return nullptr;
}

// The events can live on the stack because sendEvent delivers them before it returns and does not
// take ownership. The release follows even if the press ended the run, so the receiver has to
// outlive the press.
void SendKey(QWidget& receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&receiver, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(&receiver, &release);
}

void ClickAt(QWidget& receiver, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The point is local to the receiver and is mapped to the screen for the global position. The
  // button state a mouse event carries is the one after the event, so the left button is held in
  // the press and no button is in the release.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(receiver.mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(&receiver, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(receiver.mapToGlobal(at)),
                      Qt::LeftButton, Qt::NoButton, modifiers);
  QApplication::sendEvent(&receiver, &release);
}

TEST(QtTemplateDialog, SizesItselfAndItsItemsWithTheDialogFontsBaseUnits) {
  const QString other = OtherInstalledFamily();
  struct Case {
    const char* name;
    std::string face;
    int points;
    QString family;  // empty: the system font
  };
  // The third face is requested in capitals while its expectation uses the installed spelling. The
  // family comparison below therefore needs the host to match names regardless of case and to
  // apply the installed name.
  const Case cases[] = {
      {"face not installed, 10 points", "MS Shell Dlg", 10, {}},
      {"face not installed, 8 points", "MS Shell Dlg", 8, {}},
      {"installed face in other letter case", other.toUpper().toStdString(), 10, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected expected = ExpectedFor(c.family, c.points);
    DialogSpec spec = ListTemplate();
    spec.fontFace = c.face;
    spec.fontPoints = c.points;
    TestClient client;
    RunTemplate(client, spec, [&](DialogWindow& window, QWidget& widget) {
      // A widget's size leaves out the window frame, so the template's size is checked here as
      // that of the client area.
      EXPECT_EQ(widget.size(), QSize(expected.X(254), expected.Y(104)));
      EXPECT_EQ(window.ClientSize(), (Size{expected.X(254), expected.Y(104)}));
      auto* list = widget.findChild<QListWidget*>();
      // A failed assertion returns from this probe alone; the loop still goes on to the next case.
      ASSERT_NE(list, nullptr);
      const QRect listPlace = expected.Pixels(Rect{7, 7, 190, 96});
      EXPECT_EQ(list->geometry(), listPlace);
      ASSERT_NE(window.Item(kListId), nullptr);
      // A Rect holds edges, hence the sums. QRect::right() would be one less than x plus width.
      EXPECT_EQ(window.Item(kListId)->RectInParent(),
                (Rect{listPlace.x(), listPlace.y(), listPlace.x() + listPlace.width(),
                      listPlace.y() + listPlace.height()}));
      // Every item shows the dialog font.
      for (QWidget* item : widget.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_EQ(item->font().family(), expected.font.family());
        EXPECT_EQ(item->font().pixelSize(), expected.font.pixelSize());
      }
    });
  }
}

// "B" is added before "A" so that a sorting list would be noticed, and AddString has to return the
// index of the new entry. The list pointer taken in onInit is used again in the probe, while the
// dialog still exists.
TEST(QtTemplateDialog, ListBoxKeepsTheOrderOfAddingAndSelectsOneEntry) {
  TestClient client;
  HostListBox* list = nullptr;
  client.onInit = [&](DialogWindow& window) {
    list = window.ListBox(kListId);
    ASSERT_NE(list, nullptr);
    // The OK item exists but is a button, so asking for it as a list box gives null, as does
    // asking for an id that no item has.
    EXPECT_EQ(window.ListBox(kDialogOk), nullptr);
    EXPECT_EQ(window.Item(999), nullptr);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->AddString("B"), 0);
    EXPECT_EQ(list->AddString("A"), 1);
    EXPECT_EQ(list->AddString("XP-100/200 Series"), 2);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetCurSel(), -1);
    struct Selection {
      std::int32_t set;
      std::int32_t got;
    };
    // Each value that clears the selection comes after one that set it: -1 after 1, 3 after 2, and
    // -7 after 0. The -1 read back can therefore not be left over from an empty selection. With
    // three entries, 3 is the first index past the end.
    for (const Selection s : {Selection{1, 1}, Selection{-1, -1}, Selection{2, 2}, Selection{3, -1},
                              Selection{0, 0}, Selection{-7, -1}}) {
      SCOPED_TRACE(s.set);
      list->SetCurSel(s.set);
      EXPECT_EQ(list->GetCurSel(), s.got);
    }
    EXPECT_EQ(list->GetText(2), "XP-100/200 Series");
    EXPECT_EQ(list->GetText(3), "");
    EXPECT_EQ(list->GetText(-1), "");
  };
  RunTemplate(client, ListTemplate(), [&](DialogWindow&, QWidget& widget) {
    auto* shown = widget.findChild<QListWidget*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->count(), 3);
    EXPECT_EQ(shown->item(0)->text(), "B");
    EXPECT_EQ(shown->item(1)->text(), "A");
    // The list has the focus, as the first item that takes it.
    EXPECT_EQ(widget.focusWidget(), shown);
    // Item views receive the mouse on their viewport, and visualItemRect is in viewport
    // coordinates. Nothing was selected before, so index 1 comes from the click and Up then leads
    // to 0.
    ClickAt(*shown->viewport(), shown->visualItemRect(shown->item(1)).center());
    EXPECT_EQ(list->GetCurSel(), 1);
    SendKey(*shown, Qt::Key_Up);
    EXPECT_EQ(list->GetCurSel(), 0);
  });
}

// In Qt's single selection a click on empty space or a Ctrl+click on the selected entry can leave
// nothing selected. Here the selection may move to another entry but must not vanish.
TEST(QtTemplateDialog, ListBoxKeepsItsSelectionUnderClicksAndKeysThatWouldEmptyIt) {
  struct Case {
    const char* name;
    std::function<void(QListWidget&)> act;
    std::int32_t selected;
  };
  const auto below = [](QListWidget& shown) {
    // Aims two row heights under the last entry to be clear of it: a row 20 pixels high that ends
    // at y 59 gives y 99.
    const QRect last = shown.visualItemRect(shown.item(shown.count() - 1));
    return QPoint(last.center().x(), last.bottom() + 2 * last.height());
  };
  const auto centre = [](QListWidget& shown, int row) {
    return shown.visualItemRect(shown.item(row)).center();
  };
  const Case cases[] = {
      {"click below the last entry",
       [&](QListWidget& shown) { ClickAt(*shown.viewport(), below(shown)); }, 1},
      {"Ctrl+click below the last entry",
       [&](QListWidget& shown) { ClickAt(*shown.viewport(), below(shown), Qt::ControlModifier); },
       1},
      {"Ctrl+click on the selected entry",
       [&](QListWidget& shown) {
         ClickAt(*shown.viewport(), centre(shown, 1), Qt::ControlModifier);
       },
       1},
      {"Ctrl+Space on the selected entry",
       [](QListWidget& shown) {
         // Built by hand because the events of SendKey carry no text, while this one brings the
         // space character along.
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
         QApplication::sendEvent(&shown, &press);
       },
       1},
      // Another entry is still chosen by a click, also with Ctrl, and by the keys.
      {"Ctrl+click on another entry",
       [&](QListWidget& shown) {
         ClickAt(*shown.viewport(), centre(shown, 0), Qt::ControlModifier);
       },
       0},
      {"Down", [](QListWidget& shown) { SendKey(shown, Qt::Key_Down); }, 2},
      {"End", [](QListWidget& shown) { SendKey(shown, Qt::Key_End); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    HostListBox* list = nullptr;
    client.onInit = [&](DialogWindow& window) {
      list = window.ListBox(kListId);
      ASSERT_NE(list, nullptr);
      for (const char* entry : {"A", "B", "C"})
        list->AddString(entry);
      // Starting from the middle of three entries lets an unchanged selection, a move up and a
      // move down show as 1, 0 and 2.
      list->SetCurSel(1);
    };
    RunTemplate(client, ListTemplate(), [&](DialogWindow&, QWidget& widget) {
      auto* shown = widget.findChild<QListWidget*>();
      ASSERT_NE(shown, nullptr);
      ASSERT_EQ(list->GetCurSel(), 1);
      c.act(*shown);
      EXPECT_EQ(list->GetCurSel(), c.selected);
      // A QListWidget keeps its current row apart from its selected items, so the right index
      // alone would not prove that the entry is still highlighted.
      EXPECT_EQ(shown->selectedItems().size(), 1);
    });
  }
}

// Decoding to a QString and encoding again would turn invalid bytes into replacement characters,
// so GetText has to return what was added and not what is shown.
TEST(QtTemplateDialog, ListBoxGivesBackTheBytesOfEachEntry) {
  // Not UTF-8: shown with replacement characters, given back unchanged.
  const std::string entries[] = {"B\xff\xfe-1", "caf\xe9", "\xc3", "XP-100/200 Series",
                                 "\xe2\x82\xac"};
  TestClient client;
  HostListBox* list = nullptr;
  client.onInit = [&](DialogWindow& window) {
    list = window.ListBox(kListId);
    ASSERT_NE(list, nullptr);
    for (const std::string& entry : entries)
      list->AddString(entry);
  };
  RunTemplate(client, ListTemplate(), [&](DialogWindow&, QWidget& widget) {
    auto* shown = widget.findChild<QListWidget*>();
    ASSERT_NE(shown, nullptr);
    // Qt decodes the same bytes for the expectation, which keeps the test free of how the
    // replacement is spelled.
    EXPECT_EQ(shown->item(1)->text(), QString::fromUtf8("caf\xe9"));
    EXPECT_EQ(shown->item(4)->text(), QString(QChar(0x20AC)));
    // Checked with an assertion because the loop below relies on there being five entries.
    ASSERT_EQ(list->Count(), 5);
    for (std::int32_t index = 0; index < 5; ++index) {
      SCOPED_TRACE(index);
      EXPECT_EQ(list->GetText(index), entries[index]);
    }
  });
}

// A click reports a command and does no more: Cancel leaves the dialog open because this client
// ignores it, and OK closes it because the client calls EndDialog. The 5 passed there is what the
// run returns.
TEST(QtTemplateDialog, ButtonsLeaveTheOutcomeToTheClient) {
  CommandClient client;
  client.onInit = [](DialogWindow& window) {
    ASSERT_NE(window.Item(kDialogOk), nullptr);
    // Changed before the dialog is shown, so the probe also proves that a text set during set-up
    // reaches the button.
    window.Item(kDialogOk)->SetText("&Accept");
  };
  // The client ends the run only on OK.
  client.onCommand = [&](std::int32_t id) {
    if (id == kDialogOk)
      client.window->EndDialog(5);
  };
  const std::int32_t result =
      RunTemplate(client, ListTemplate(), [&](DialogWindow& window, QWidget& widget) {
        QPushButton* ok = ButtonWithId(widget, window, kDialogOk);
        QPushButton* cancel = ButtonWithId(widget, window, kDialogCancel);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        // "&" marks the mnemonic.
        EXPECT_EQ(ok->text(), "&Accept");
        EXPECT_EQ(window.Item(kDialogOk)->Text(), "&Accept");
        ClickAt(*cancel, cancel->rect().center());
        EXPECT_TRUE(widget.isVisible());
        // Comes last because it ends the run, which also fixes the order of the recorded commands:
        // Cancel, then OK.
        ClickAt(*ok, ok->rect().center());
      });
  EXPECT_EQ(client.commands, (std::vector<std::int32_t>{kDialogCancel, kDialogOk}));
  EXPECT_EQ(result, 5);
}

TEST(QtTemplateDialog, EnterPressesTheDefaultButtonWhileEscapeAndTheCloseBoxCancel) {
  // A default button of its own next to OK and Cancel.
  DialogSpec withDefault = ListTemplate();
  // The id differs from those of OK and Cancel, so the recorded command tells which button Enter
  // pressed. The item is added last, so being first cannot explain why it is chosen.
  TemplateItem other = ItemOf(ControlKind::Button, 7, Rect{197, 51, 247, 67}, "Other");
  other.defaultButton = true;
  withDefault.items.push_back(other);
  struct Case {
    const char* name;
    DialogSpec spec;
    bool clientTakesEnter;
    std::int32_t focusOn;  // 0: the list, which has the focus first
    int key;               // 0: the close box
    std::vector<std::int32_t> commands;
    // Pressing a button is recorded without ending the run, which the runner then ends with OK.
    // Only the rows that cancel need another result.
    std::int32_t result = kDialogOk;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  };
  // Enter in the list presses button 7, or OK in the template without a default button. With the
  // focus on Cancel, Enter presses Cancel, yet the result stays OK because that is a command like
  // others. Escape and the close box leave no command and end the run with Cancel.
  const Case cases[] = {
      {"Enter in the list", withDefault, false, 0, Qt::Key_Return, {7}},
      {"keypad Enter", withDefault, false, 0, Qt::Key_Enter, {7}, kDialogOk, Qt::KeypadModifier},
      {"the client takes Enter", withDefault, true, 0, Qt::Key_Return, {}},
      {"no default button: OK", ListTemplate(), false, 0, Qt::Key_Return, {kDialogOk}},
      {"a focused push button takes Enter",
       withDefault,
       false,
       kDialogCancel,
       Qt::Key_Return,
       {kDialogCancel}},
      {"Escape", withDefault, false, 0, Qt::Key_Escape, {}, kDialogCancel},
      {"close box", withDefault, false, 0, 0, {}, kDialogCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    // The client sees virtual-key numbers rather than Qt's: 13 stands for Return and keypad Enter
    // alike.
    client.consumesKey = [&](std::int32_t key) { return c.clientTakesEnter && key == 13; };
    const std::int32_t result =
        RunTemplate(client, c.spec, [&](DialogWindow& window, QWidget& widget) {
          QWidget* target = widget.findChild<QListWidget*>();
          if (c.focusOn != 0)
            target = ButtonWithId(widget, window, c.focusOn);
          ASSERT_NE(target, nullptr);
          // Sending an event straight to a widget does not move the focus there, so the focus is
          // set first.
          target->setFocus(Qt::TabFocusReason);
          if (c.key == 0)
            widget.close();
          else
            SendKey(*target, c.key, c.modifiers);
        });
    // Cancelling never asks the client.
    EXPECT_EQ(client.commands, c.commands);
    // One entry per key although SendKey also sends a release, so the press alone is offered. This
    // holds for Escape too, while the close box involves no key.
    EXPECT_EQ(client.keys.size(), c.key == 0 ? 0U : 1U);
    EXPECT_EQ(result, c.result);
  }
}

// With prefixes on, "&Name && more&" loses its first "&", shows the doubled one as a single "&"
// and drops the one at the end, giving "Name & more". Text() still returns the string as it was
// set.
TEST(QtTemplateDialog, StaticTextShowsItsAmpersandsOnlyWithoutPrefix) {
  struct Case {
    const char* name;
    bool noPrefix;
    const char* text;
    QString shown;
  };
  const Case cases[] = {
      {"no prefix", true, "XP-100 A&B\n  Version 2.10 &&", "XP-100 A&B\n  Version 2.10 &&"},
      {"mnemonics", false, "&Name && more&", "Name & more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogSpec spec = TextTemplate();
    spec.items[1].noPrefix = c.noPrefix;
    TestClient client;
    client.onInit = [&](DialogWindow& window) {
      ASSERT_NE(window.Item(kTextId), nullptr);
      window.Item(kTextId)->SetText(c.text);
    };
    RunTemplate(client, spec, [&](DialogWindow& window, QWidget& widget) {
      EXPECT_EQ(window.Item(kTextId)->Text(), c.text);
      const QLabel* text = nullptr;
      const QLabel* icon = nullptr;
      // Qt's labels do not carry the template's ids, so the one with a pixmap is taken for the
      // icon and the other for the text.
      for (const QLabel* label : widget.findChildren<QLabel*>())
        (label->pixmap().isNull() ? text : icon) = label;
      ASSERT_NE(text, nullptr);
      // Plain text keeps Qt from reading anything in the string as markup.
      EXPECT_EQ(text->textFormat(), Qt::PlainText);
      EXPECT_EQ(text->text(), c.shown);
      EXPECT_TRUE(text->wordWrap());
      // The icon fills its item.
      ASSERT_NE(icon, nullptr);
      EXPECT_TRUE(icon->hasScaledContents());
      // The picture is at least as wide as its label, so scaling it to the item does not have to
      // enlarge it.
      EXPECT_GE(icon->pixmap().width(), icon->width());
      // The only button that takes the focus has it.
      EXPECT_EQ(widget.focusWidget(), ButtonWithId(widget, window, kDialogOk));
    });
  }
}

TEST(QtTemplateDialog, MirroringPutsTheListOnTheRightAndTheButtonsOnTheLeft) {
  const Expected expected = ExpectedFor({}, 10);
  const QRect list = expected.Pixels(Rect{7, 7, 190, 96});
  const QRect ok = expected.Pixels(Rect{197, 7, 247, 23});
  TestClient client;
  std::vector<HostWindow*> children;
  client.onInit = [&](DialogWindow& window) {
    children = window.Children();
    // What the core's mirroring does: the window, then each child moved to
    // its mirror position.
    window.SetLayoutRtl(true);
    const std::int32_t width = window.ClientSize().width;
    for (HostWindow* child : window.Children()) {
      child->SetLayoutRtl(true);
      const Rect r = child->RectInParent();
      // Switching the layout left the child in place, so its logical rectangle became the mirrored
      // one, and mirroring that again restores the original numbers while the widget moves across.
      // In a window 445 wide, a list at 12 to 332 reads 113 to 433 after the switch, is moved to
      // 12 to 332, and appears at 113 to 433 on screen.
      child->Move(Rect{width - r.right, r.top, width - r.left, r.bottom}, Redraw::Yes);
    }
  };
  RunTemplate(client, ListTemplate(), [&](DialogWindow& window, QWidget& widget) {
    ASSERT_EQ(children.size(), 3U);
    // The children were collected before any of them moved, and they come in the order of the
    // template.
    EXPECT_EQ(children[0], window.Item(kListId));
    EXPECT_EQ(children[1], window.Item(kDialogOk));
    EXPECT_EQ(children[2], window.Item(kDialogCancel));
    const int width = widget.width();
    auto* shownList = widget.findChild<QListWidget*>();
    QPushButton* shownOk = ButtonWithId(widget, window, kDialogOk);
    ASSERT_NE(shownList, nullptr);
    ASSERT_NE(shownOk, nullptr);
    EXPECT_EQ(shownList->geometry(),
              QRect(width - list.x() - list.width(), list.y(), list.width(), list.height()));
    EXPECT_EQ(shownOk->geometry(),
              QRect(width - ok.x() - ok.width(), ok.y(), ok.width(), ok.height()));
    // Compares the real edges, so the two widgets have changed sides and do not overlap.
    EXPECT_GT(shownList->geometry().left(), shownOk->geometry().right());
    // Logically nothing moved.
    EXPECT_EQ(window.Item(kListId)->RectInParent(),
              (Rect{list.x(), list.y(), list.x() + list.width(), list.y() + list.height()}));
    EXPECT_EQ(shownList->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(shownOk->layoutDirection(), Qt::RightToLeft);
  });
}

// The inner dialog runs inside the outer client's OnCommand, so two runs are nested on one call
// stack. Separate clients record the keys, which shows which dialog received them. The drawer is
// declared before the button handle and is therefore destroyed after it.
TEST(QtTemplateDialog, RunsModallyOverARunningDialogWhichKeepsItsInputAfterwards) {
  class NullDrawer : public ControlDrawer {
   public:
    void DrawItem(Surface&, Rect, ItemState) override {}
  } drawer;
  CommandClient outer;
  TestClient inner;
  std::unique_ptr<HostWindow> productButton;
  outer.onInit = [&](DialogWindow& window) {
    ControlSpec spec;
    spec.kind = ControlKind::Button;
    spec.rect = Rect{530, 71, 687, 106};
    spec.id = 601;
    spec.ownerDrawn = true;
    spec.tabStop = true;
    productButton = window.CreateControl(spec, &drawer);
  };
  // Set by the outer probe before it clicks, then read by the inner probe to check parent and
  // position.
  QWidget* outerWidget = nullptr;
  std::int32_t innerResult = 0;
  outer.onCommand = [&](std::int32_t id) {
    if (id != 601)
      return;
    innerResult = RunTemplate(inner, ListTemplate(), [&](DialogWindow&, QWidget& widget) {
      EXPECT_NE(&widget, outerWidget);
      EXPECT_EQ(widget.parentWidget(), outerWidget);
      EXPECT_TRUE(widget.isModal());
      // Whole-pixel centres of an odd and an even size can differ by one, hence the tolerance.
      EXPECT_LE(
          std::abs(widget.frameGeometry().center().x() - outerWidget->frameGeometry().center().x()),
          1);
      EXPECT_LE(
          std::abs(widget.frameGeometry().center().y() - outerWidget->frameGeometry().center().y()),
          1);
      // Keys go to this dialog's client alone.
      ASSERT_NE(widget.focusWidget(), nullptr);
      SendKey(*widget.focusWidget(), Qt::Key_Down);
      widget.close();
    });
  };
  RunShown(outer, Size{720, 530}, [&](DialogWindow&, QWidget& widget) {
    outerWidget = &widget;
    auto* button = widget.findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), button) << "before";
    // click() returns after the whole inner run, so innerResult and both key lists can be checked
    // on the next lines. The inner dialog was closed by its close box, which gives Cancel.
    button->click();
    EXPECT_EQ(innerResult, kDialogCancel);
    EXPECT_EQ(outer.keys, std::vector<std::int32_t>{});
    EXPECT_EQ(inner.keys, std::vector<std::int32_t>{kKeyDown});
    // The running dialog is the modal one again and its keys are its own.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), &widget);
    EXPECT_EQ(QApplication::focusWidget(), button);
    ASSERT_NE(widget.focusWidget(), nullptr);
    SendKey(*widget.focusWidget(), Qt::Key_Up);
    // The inner list still holds just its Down, so the Up went to the outer client alone.
    EXPECT_EQ(outer.keys, std::vector<std::int32_t>{kKeyUp});
    EXPECT_EQ(inner.keys, std::vector<std::int32_t>{kKeyDown});
  });
  EXPECT_EQ(outer.commands, std::vector<std::int32_t>{601});
}

}  // namespace

}  // namespace orlix::qt_test
