// What assistive technologies see of the Qt host's windows: the painted
// heading and the list of painted buttons a client publishes, before the
// real controls, with their texts, places, focus, selection and press
// action, and the events that tell of changes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <memory>
#include <string>
#include <vector>

#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Every rect here is left, top, right, bottom in client pixels, so the heading is 530 wide and 35
// high.
constexpr Size kClient{720, 530};
constexpr Rect kHeading{30, 25, 560, 60};

// The launcher's button is owner-drawn and is made with a drawer. This one paints nothing, because
// these tests read what the window reports and not its pixels.
class NullDrawer : public ControlDrawer {
 public:
  void DrawItem(Surface&, Rect, ItemState) override {}
};

// Keeps every item index in the order it arrives, so a press delivered twice shows up as well as
// one that is lost.
class PressClient : public TestClient {
 public:
  void OnAccessiblePress(std::int32_t item) override { pressed.push_back(item); }
  std::vector<std::int32_t> pressed;
};

// The tops are 60 apart and each button is 49 high, so together they span 30, 125 to 356, 294, the
// rect expected of the list. No control that LauncherLike makes overlaps them, which leaves one
// answer when a button's centre is hit-tested.
std::vector<AccessibleItem> ThreeButtons() {
  return {
      {"Operation", "How to operate it", Rect{30, 125, 356, 174}},
      {"Network", "How to connect it", Rect{30, 185, 356, 234}},
      {"Online", "On the web", Rect{30, 245, 356, 294}},
  };
}

// The controls a launcher window makes, published with three buttons.
struct LauncherLike {
  // Declared before the windows so that it is destroyed after them: productButton is given its
  // address.
  NullDrawer drawer;
  std::unique_ptr<HostWindow> nameBox;
  std::unique_ptr<HostWindow> productButton;

  // Runs from onInit, so everything is in place before the window is shown. The controls are made
  // before the heading and the items are published, yet the tests expect them after both among the
  // dialog's children: the order of these calls doesn't decide the order of the children.
  void Make(DialogWindow& window, bool rightToLeft, std::int32_t focused) {
    window.SetLayoutRtl(rightToLeft);
    ControlSpec box;
    // The leading blank is deliberate: the accessible name is expected without it.
    box.text = " XP-100";
    box.rect = Rect{30, 70, 520, 107};
    box.id = 701;
    box.border = true;
    box.centreVertically = true;
    nameBox = window.CreateControl(box, nullptr);
    ControlSpec button;
    button.kind = ControlKind::Button;
    button.text = "Other product";
    button.rect = Rect{530, 71, 687, 106};
    // The id that must arrive in the client's commands when the button is pressed.
    button.id = 601;
    button.ownerDrawn = true;
    // The name box doesn't ask for this, so the button is the control that takes the keyboard
    // focus, which the focus test relies on.
    button.tabStop = true;
    productButton = window.CreateControl(button, &drawer);
    window.SetAccessibleHeading("Manuals", kHeading);
    window.SetAccessibleItems(ThreeButtons(), focused);
  }
};

// The published list: the dialog's second child.
QAccessibleInterface* ListOf(QWidget& widget) {
  QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
  QAccessibleInterface* list = dialog != nullptr ? dialog->child(1) : nullptr;
  // The role has to be checked: with no items published, the second child is the name box, a
  // static text, and the answer is null. Ask again after each publication instead of keeping the
  // pointer.
  return list != nullptr && list->role() == QAccessible::List ? list : nullptr;
}

// Every object below `root` that says it has the focus.
void CollectFocused(QAccessibleInterface* root, std::vector<std::string>& focused) {
  // Goes depth first and doesn't look at `root` itself. A container that wrongly claims the focus
  // along with its item adds a second name, which fails a comparison with a single expected one.
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    if (child == nullptr)
      continue;
    if (child->state().focused)
      focused.push_back(child->text(QAccessible::Name).toStdString());
    CollectFocused(child, focused);
  }
}

// The widget must have an accessible interface, as it is used here unchecked; the focus test
// asserts that first.
std::vector<std::string> FocusedNames(QWidget& widget) {
  std::vector<std::string> focused;
  CollectFocused(QAccessible::queryAccessibleInterface(&widget), focused);
  return focused;
}

// Item 1 is published as focused, so neither the first item nor the last can pass by default.
// Running in both directions shows that only the places are mirrored, not the order of the
// children.
TEST(QtAccessible, ChildrenAreTheHeadingAndTheListOfButtonsThenControlsPlacedAsShown) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    PressClient client;
    LauncherLike launcher;
    client.onInit = [&](DialogWindow& window) { launcher.Make(window, rightToLeft, 1); };
    RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
      QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->role(), QAccessible::Dialog);
      ASSERT_EQ(dialog->childCount(), 4);
      const auto shown = [&](const Rect& rect) {
        // Right to left, the distance from the right edge becomes the left one. In a widget 720
        // wide the heading's right edge of 560 gives a left of 160, and the first button's 356
        // gives 364; widths stay as they are.
        const int left = rightToLeft ? widget.width() - rect.right : rect.left;
        return QRect(widget.mapToGlobal(QPoint(left, rect.top)),
                     QSize(rect.width(), rect.height()));
      };

      QAccessibleInterface* heading = dialog->child(0);
      ASSERT_NE(heading, nullptr);
      EXPECT_EQ(heading->role(), QAccessible::StaticText);
      EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("Manuals"));
      EXPECT_EQ(heading->rect(), shown(kHeading));
      // The way up must agree with the way down: the parent and the index have to lead back to the
      // same child.
      EXPECT_EQ(heading->parent(), dialog);
      EXPECT_EQ(dialog->indexOfChild(heading), 0);

      QAccessibleInterface* list = ListOf(widget);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->parent(), dialog);
      EXPECT_EQ(dialog->indexOfChild(list), 1);
      ASSERT_EQ(list->childCount(), 3);
      // The list has no rect of its own in what the client publishes; it must be the union of its
      // buttons.
      EXPECT_EQ(list->rect(), shown(Rect{30, 125, 356, 294}));
      const std::vector<AccessibleItem> items = ThreeButtons();
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* button = list->child(i);
        ASSERT_NE(button, nullptr);
        const AccessibleItem& item = items[static_cast<std::size_t>(i)];
        EXPECT_EQ(button->role(), QAccessible::ListItem);
        EXPECT_EQ(button->text(QAccessible::Name).toStdString(), item.name);
        EXPECT_EQ(button->text(QAccessible::Description).toStdString(), item.description);
        EXPECT_EQ(button->rect(), shown(item.rect));
        EXPECT_TRUE(button->state().focusable);
        EXPECT_TRUE(button->state().selectable);
        EXPECT_EQ(button->state().focused, i == 1);
        EXPECT_EQ(button->state().selected, i == 1);
        EXPECT_EQ(button->parent(), list);
        EXPECT_EQ(list->indexOfChild(button), i);
        const QPoint centre = button->rect().center();
        EXPECT_EQ(list->childAt(centre.x(), centre.y()), button);
        // A hit test goes down one level at a time: the dialog answers with the list, and the list
        // with the button.
        EXPECT_EQ(dialog->childAt(centre.x(), centre.y()), list);
      }
      // The focus is found the same way, one level for each call.
      EXPECT_EQ(dialog->focusChild(), list);
      EXPECT_EQ(list->focusChild(), list->child(1));

      QAccessibleInterface* box = dialog->child(2);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->role(), QAccessible::StaticText);
      EXPECT_EQ(dialog->indexOfChild(box), 2);
      QAccessibleInterface* product = dialog->child(3);
      ASSERT_NE(product, nullptr);
      EXPECT_EQ(product->role(), QAccessible::Button);
      EXPECT_EQ(product->text(QAccessible::Name), QStringLiteral("Other product"));
      // One past the last child gives null.
      EXPECT_EQ(dialog->child(4), nullptr);
    });
  }
}

TEST(QtAccessible, ControlNamesFollowTheirTextWithoutItsSurroundingBlanks) {
  PressClient client;
  LauncherLike launcher;
  client.onInit = [&](DialogWindow& window) { launcher.Make(window, false, 0); };
  RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->childCount(), 4);
    EXPECT_EQ(dialog->child(2)->text(QAccessible::Name), QStringLiteral("XP-100"));
    // Nothing is published again after this, so the name has to come from the control's current
    // text.
    launcher.nameBox->SetText(" XP-200 ");
    EXPECT_EQ(dialog->child(2)->text(QAccessible::Name), QStringLiteral("XP-200"));
    // The box still paints its blank.
    EXPECT_EQ(launcher.nameBox->Text(), " XP-200 ");
  });
}

TEST(QtAccessible, FocusFollowsWhatTheClientPublishesAndIsTheOnlyFocus) {
  PressClient client;
  LauncherLike launcher;
  client.onInit = [&](DialogWindow& window) { launcher.Make(window, false, 0); };
  RunShown(client, kClient, [&](DialogWindow& window, QWidget& widget) {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(dialog, nullptr);
    // Qt has a focus widget only while one of its windows is active; the checks below would mean
    // nothing without it.
    ASSERT_TRUE(widget.isActiveWindow());
    // Qt's keyboard focus stays on the product button throughout.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The same items published again, or the focus alone: the same news.
    enum class Publish { Items, FocusAlone };
    struct Step {
      std::int32_t published;
      Publish how;
      std::vector<std::string> focused;
    };
    // Out of range publishes no focus; the real controls' focus shows then.
    const Step steps[] = {
        {2, Publish::Items, {"Online"}},        {1, Publish::Items, {"Network"}},
        {7, Publish::Items, {"Other product"}}, {0, Publish::Items, {"Operation"}},
        {2, Publish::FocusAlone, {"Online"}},   {7, Publish::FocusAlone, {"Other product"}},
        {1, Publish::FocusAlone, {"Network"}},
    };
    // The steps share one window, so each must also undo the one before: after 2 and then 1, only
    // "Network" may be left. The steps that publish the focus alone rely on the items from earlier
    // steps.
    for (const Step& step : steps) {
      SCOPED_TRACE(step.published);
      if (step.how == Publish::Items)
        window.SetAccessibleItems(ThreeButtons(), step.published);
      else
        window.SetAccessibleFocus(step.published);
      // Comparing the whole list catches a real control that still reports its keyboard focus
      // beside the item's.
      EXPECT_EQ(FocusedNames(widget), step.focused);
      QAccessibleInterface* list = ListOf(widget);
      ASSERT_NE(list, nullptr);
      // There are three items, so 7 lies out of range and takes the other branch.
      if (step.published < 3) {
        EXPECT_EQ(dialog->focusChild(), list);
        EXPECT_EQ(list->focusChild(), list->child(step.published));
      } else {
        EXPECT_EQ(dialog->focusChild(), dialog->child(3));
      }
      // With 7 published, this expects no item to be selected.
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->child(i)->state().selected, i == step.published) << i;
    }
  });
}

TEST(QtAccessible, PressesReachTheClientOnceTheEventLoopRuns) {
  PressClient client;
  LauncherLike launcher;
  client.onInit = [&](DialogWindow& window) { launcher.Make(window, false, 0); };
  RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(dialog, nullptr);
    QAccessibleInterface* list = ListOf(widget);
    ASSERT_NE(list, nullptr);
    QAccessibleActionInterface* item = list->child(2)->actionInterface();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_EQ(item->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QStringLiteral("Return")});
    item->doAction(QAccessibleActionInterface::pressAction());
    // doAction must return before the client hears of the press; one pass of the event loop then
    // delivers it.
    EXPECT_TRUE(client.pressed.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(client.pressed, std::vector<std::int32_t>{2});

    // The real button's press comes back as a command with its id, not through OnAccessiblePress.
    QAccessibleActionInterface* product = dialog->child(3)->actionInterface();
    ASSERT_NE(product, nullptr);
    product->doAction(QAccessibleActionInterface::pressAction());
    // Qt's button shows itself pressed for a moment before it clicks.
    QElapsedTimer waited;
    waited.start();
    // Ends at the first command, or after ten seconds, so that a lost click fails the comparison
    // below instead of hanging the run.
    while (client.commands.empty() && waited.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(client.commands, std::vector<std::int32_t>{601});
  });
}

TEST(QtAccessible, ItemsOfAnEarlierListAreNoLongerValid) {
  PressClient client;
  LauncherLike launcher;
  client.onInit = [&](DialogWindow& window) { launcher.Make(window, false, 0); };
  RunShown(client, kClient, [&](DialogWindow& window, QWidget& widget) {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(ListOf(widget), nullptr);
    // The id is kept and not the pointer: Qt can be asked about an id whose interface is gone,
    // while a stale pointer must not be touched.
    const QAccessible::Id old = QAccessible::uniqueId(ListOf(widget)->child(2));
    // The new list has one item, so the old third one has no successor at its index.
    window.SetAccessibleItems({ThreeButtons()[0]}, 0);
    EXPECT_EQ(QAccessible::accessibleInterface(old), nullptr);
    ASSERT_NE(ListOf(widget), nullptr);
    EXPECT_EQ(ListOf(widget)->childCount(), 1);
    EXPECT_EQ(ListOf(widget)->child(0)->text(QAccessible::Name), QStringLiteral("Operation"));
    // No item, no list: the heading and the controls remain.
    window.SetAccessibleItems({}, -1);
    // The heading, the name box and the product button. The box moves up to index 1, hence the
    // static text there.
    EXPECT_EQ(dialog->childCount(), 3);
    EXPECT_EQ(dialog->child(1)->role(), QAccessible::StaticText);
  });
}

}  // namespace

}  // namespace orlix::qt_test
