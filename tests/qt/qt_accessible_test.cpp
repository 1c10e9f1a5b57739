// What assistive technologies see of the Qt host's windows: the painted
// buttons a client publishes, before the real controls, with their texts,
// places, focus and press action, and the events that tell of changes.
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

constexpr Size kClient{720, 530};

class NullDrawer : public ControlDrawer {
 public:
  void DrawItem(Surface&, Rect, ItemState) override {}
};

class PressClient : public TestClient {
 public:
  void OnAccessiblePress(std::int32_t item) override { pressed.push_back(item); }
  std::vector<std::int32_t> pressed;
};

std::vector<AccessibleItem> ThreeButtons() {
  return {
      {"Operation", "How to operate it", Rect{30, 125, 356, 174}},
      {"Network", "How to connect it", Rect{30, 185, 356, 234}},
      {"Online", "On the web", Rect{30, 245, 356, 294}},
  };
}

// The controls a launcher window makes, published with three buttons.
struct LauncherLike {
  NullDrawer drawer;
  std::unique_ptr<HostWindow> nameBox;
  std::unique_ptr<HostWindow> productButton;

  void Make(DialogWindow& window, bool rightToLeft, std::int32_t focused) {
    window.SetLayoutRtl(rightToLeft);
    ControlSpec box;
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
    button.id = 601;
    button.ownerDrawn = true;
    button.tabStop = true;
    productButton = window.CreateControl(button, &drawer);
    window.SetAccessibleItems(ThreeButtons(), focused);
  }
};

TEST(QtAccessible, ChildrenArePublishedButtonsThenControlsPlacedAsShown) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    PressClient client;
    LauncherLike launcher;
    client.onInit = [&](DialogWindow& window) { launcher.Make(window, rightToLeft, 1); };
    RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
      QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->role(), QAccessible::Dialog);
      ASSERT_EQ(dialog->childCount(), 5);
      const std::vector<AccessibleItem> items = ThreeButtons();
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* button = dialog->child(i);
        ASSERT_NE(button, nullptr);
        const AccessibleItem& item = items[static_cast<std::size_t>(i)];
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name).toStdString(), item.name);
        EXPECT_EQ(button->text(QAccessible::Description).toStdString(), item.description);
        const int left = rightToLeft ? widget.width() - item.rect.right : item.rect.left;
        EXPECT_EQ(button->rect(), QRect(widget.mapToGlobal(QPoint(left, item.rect.top)),
                                        QSize(item.rect.width(), item.rect.height())));
        EXPECT_TRUE(button->state().focusable);
        EXPECT_EQ(button->state().focused, i == 1);
        EXPECT_EQ(button->parent(), dialog);
        EXPECT_EQ(dialog->indexOfChild(button), i);
        EXPECT_EQ(dialog->childAt(button->rect().center().x(), button->rect().center().y()),
                  button);
      }
      EXPECT_EQ(dialog->focusChild(), dialog->child(1));

      QAccessibleInterface* box = dialog->child(3);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->role(), QAccessible::StaticText);
      EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral(" XP-100"));
      EXPECT_EQ(dialog->indexOfChild(box), 3);
      QAccessibleInterface* product = dialog->child(4);
      ASSERT_NE(product, nullptr);
      EXPECT_EQ(product->role(), QAccessible::Button);
      EXPECT_EQ(product->text(QAccessible::Name), QStringLiteral("Other product"));
      EXPECT_EQ(dialog->child(5), nullptr);
    });
  }
}

TEST(QtAccessible, ControlNamesFollowTheirText) {
  PressClient client;
  LauncherLike launcher;
  client.onInit = [&](DialogWindow& window) { launcher.Make(window, false, 0); };
  RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
    launcher.nameBox->SetText(" XP-200");
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->childCount(), 5);
    EXPECT_EQ(dialog->child(3)->text(QAccessible::Name), QStringLiteral(" XP-200"));
  });
}

// Qt tells assistive technologies of changes only through a platform
// bridge, which the offscreen platform lacks; what they would ask then is
// what this checks.
TEST(QtAccessible, FocusFollowsWhatTheClientPublishes) {
  PressClient client;
  LauncherLike launcher;
  client.onInit = [&](DialogWindow& window) { launcher.Make(window, false, 0); };
  RunShown(client, kClient, [&](DialogWindow& window, QWidget& widget) {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(dialog, nullptr);
    struct Step {
      std::int32_t published;
      int focusedChild;
    };
    // Out of range publishes no focus; the real controls' focus shows then.
    const Step steps[] = {{2, 2}, {1, 1}, {7, -1}, {0, 0}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.published);
      window.SetAccessibleItems(ThreeButtons(), step.published);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog->child(i)->state().focused, i == step.focusedChild) << i;
      if (step.focusedChild >= 0)
        EXPECT_EQ(dialog->focusChild(), dialog->child(step.focusedChild));
      else
        EXPECT_EQ(dialog->focusChild(), dialog->child(4));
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
    QAccessibleActionInterface* item = dialog->child(2)->actionInterface();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    item->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(client.pressed.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(client.pressed, std::vector<std::int32_t>{2});

    QAccessibleActionInterface* product = dialog->child(4)->actionInterface();
    ASSERT_NE(product, nullptr);
    product->doAction(QAccessibleActionInterface::pressAction());
    // Qt's button shows itself pressed for a moment before it clicks.
    QElapsedTimer waited;
    waited.start();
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
    const QAccessible::Id old = QAccessible::uniqueId(dialog->child(2));
    window.SetAccessibleItems({ThreeButtons()[0]}, 0);
    EXPECT_EQ(QAccessible::accessibleInterface(old), nullptr);
    EXPECT_EQ(dialog->childCount(), 3);
    EXPECT_EQ(dialog->child(0)->text(QAccessible::Name), QStringLiteral("Operation"));
  });
}

}  // namespace

}  // namespace orlix::qt_test
