// The launcher window as assistive technologies see it on the real Qt host:
// its title as a label, a list of one item per available category in table
// order, and the focus moving with the arrow keys.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "window/zindra_dlg.h"
#include "window_qt/launcher_window_fixture.h"

namespace orlix::test {

namespace {

// Adds to the window fixture what these tests share: finding the painted buttons through the
// accessibility tree, reading their names and focus, and sending keys.
class LauncherAccessTest : public LauncherWindowTest {
 protected:
  // Hides the base class's Show and uses one product name for both registering and showing, so the
  // window finds the catalogues just offered.
  void Show(std::initializer_list<std::string_view> keys,
            const std::function<void(QWidget&)>& body) {
    Offer(keys, "XP-100");
    LauncherWindowTest::Show("XP-100", body);
  }

  // The items of the list of category buttons the window paints itself.
  static std::vector<QAccessibleInterface*> PaintedButtons(QWidget& shown) {
    std::vector<QAccessibleInterface*> buttons;
    // Goes down two levels, from the dialog to its lists and from those to their items. Without an
    // interface the result is empty, so callers check the size before they index it.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&shown);
    if (dialog == nullptr)
      return buttons;
    for (int i = 0; i < dialog->childCount(); ++i) {
      QAccessibleInterface* list = dialog->child(i);
      // The title, name box and product button are children of the dialog as well, and their roles
      // rule them out.
      if (list == nullptr || list->role() != QAccessible::List)
        continue;
      for (int j = 0; j < list->childCount(); ++j) {
        QAccessibleInterface* item = list->child(j);
        if (item != nullptr && item->role() == QAccessible::ListItem)
          buttons.push_back(item);
      }
    }
    return buttons;
  }

  static std::vector<std::string> Names(const std::vector<QAccessibleInterface*>& buttons) {
    std::vector<std::string> names;
    for (const QAccessibleInterface* button : buttons)
      names.push_back(button->text(QAccessible::Name).toStdString());
    return names;
  }

  // Gives the index of the focused item, or -1 if there is none. Once -2 is set it stays: with
  // items 0, 1 and 2 all focused the value goes 0, -2, -2.
  static int Focused(const std::vector<QAccessibleInterface*>& buttons) {
    int focused = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->state().focused)
        focused = focused == -1 ? static_cast<int>(i) : -2;  // -2: more than one
    }
    return focused;
  }

  static void PressKey(QWidget& shown, int key) {
    // Keys go to the child that has the focus, if there is one, and otherwise to the window
    // itself.
    QWidget* target = shown.focusWidget() != nullptr ? shown.focusWidget() : &shown;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effect can be checked right after the call.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
};

TEST_F(LauncherAccessTest, ChildrenNameEveryAvailableCategoryInTableOrder) {
  // Registered out of table order.
  Show({"cp_online", "navg", "opeg", "netg"}, [&](QWidget& shown) {
    const std::vector<QAccessibleInterface*> buttons = PaintedButtons(shown);
    // Comparing whole vectors checks the order and number of the items along with their names.
    EXPECT_EQ(Names(buttons), (std::vector<std::string>{"Text 5", "Text 7", "Text 15", "Text 17"}));
    ASSERT_EQ(buttons.size(), 4U);
    // Placed where each button is painted, one below the other.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(i);
      const int top = 125 + 60 * static_cast<int>(i);
      // Accessible rectangles are in screen coordinates, hence the mapping of the window's own
      // point. The tops are 125, 185, 245 and 305.
      EXPECT_EQ(buttons[i]->rect(), QRect(shown.mapToGlobal(QPoint(30, top)), QSize(326, 49)));
    }
  });
}

TEST_F(LauncherAccessTest, FocusedButtonFollowsUpAndDown) {
  Show({"opeg", "netg", "navg"}, [&](QWidget& shown) {
    struct Step {
      const char* what;
      int key;
      int focused;
    };
    // The focus does not wrap round: from 0 it goes 1, 2, stays at 2, then 1, 0 and stays at 0.
    const Step steps[] = {
        {"Down", Qt::Key_Down, 1}, {"Down", Qt::Key_Down, 2}, {"Down on the last", Qt::Key_Down, 2},
        {"Up", Qt::Key_Up, 1},     {"Up", Qt::Key_Up, 0},     {"Up on the first", Qt::Key_Up, 0},
    };
    ASSERT_EQ(Focused(PaintedButtons(shown)), 0);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      PressKey(shown, step.key);
      // Fetched again after each key, so the checks do not rest on items read before it.
      const std::vector<QAccessibleInterface*> buttons = PaintedButtons(shown);
      EXPECT_EQ(Focused(buttons), step.focused);
      QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&shown);
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(buttons.size(), 3U);
      ASSERT_NE(dialog->focusChild(), nullptr);
      // The dialog's focus child is the list, and the list's own focus child must be the very item
      // that reports the focus.
      EXPECT_EQ(dialog->focusChild()->focusChild(),
                buttons[static_cast<std::size_t>(step.focused)]);
    }
  });
}

TEST_F(LauncherAccessTest, TitleNameBoxAndProductButtonCarryTheirTexts) {
  Show({"opeg"}, [&](QWidget& shown) {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&shown);
    ASSERT_NE(dialog, nullptr);
    std::vector<std::pair<QAccessible::Role, std::string>> children;
    for (int i = 0; i < dialog->childCount(); ++i) {
      QAccessibleInterface* child = dialog->child(i);
      if (child != nullptr)
        children.emplace_back(child->role(), child->text(QAccessible::Name).toStdString());
    }
    // The name box paints its name after a blank, and says it without; the
    // list of categories is named after the product too.
    EXPECT_EQ(children, (std::vector<std::pair<QAccessible::Role, std::string>>{
                            {QAccessible::StaticText, "Text 3"},
                            {QAccessible::List, "XP-100"},
                            {QAccessible::StaticText, "XP-100"},
                            {QAccessible::Button, "Text 4"},
                        }));
    // Space chooses another product from anywhere in the window.
    QAccessibleInterface* button = dialog->child(dialog->childCount() - 1);
    ASSERT_NE(button, nullptr);
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{"Space"});
  });
}

}  // namespace

}  // namespace orlix::test
