// The Qt host's window as the user meets it: its size, where its controls
// sit, the pointer and keys forwarded in logical terms, the window menu, and
// how a run ends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Sends Qt events to a shown host window and compares the widgets and the client's records with
// logical values. Tests prepare the window in the client's onInit hook, before it is shown, and
// act on it in the probe given to RunShown. In a right-to-left window logical x counts from the
// right edge, so mirrored expectations depend on the client width, which is read inside the probe
// because the frame may take part of the outer size. Control handles belong to the tests and are
// kept in unique_ptrs declared outside the hooks, so they last through the run.
constexpr Size kClient{720, 530};

// An owner-drawn button, so tests create it together with a drawer. As the only control with a tab
// stop it is expected to have the focus once the window is shown, which the key tests assert
// before they send anything.
ControlSpec ProductButton() {
  ControlSpec spec;
  spec.kind = ControlKind::Button;
  spec.text = "Product";
  spec.rect = Rect{530, 71, 687, 106};
  spec.id = 601;
  spec.ownerDrawn = true;
  spec.tabStop = true;
  return spec;
}

class NullDrawer : public ControlDrawer {
 public:
  // Paints nothing: the key tests need the button's behaviour and not its looks.
  void DrawItem(Surface&, Rect, ItemState) override {}
};

// The run is asked for 400 by 300 and onInit then moves the window to 720 by 530, so the sizes
// checked can come only from that Move. If a frame took 1 pixel left, right and below and 30
// above, the client area would be 718 by 499.
TEST(QtWindow, OuterSizeIsTheOneAskedForAndTheClientAreaTheRest) {
  TestClient client;
  Size beforeShowing;
  client.onInit = [&](DialogWindow& window) {
    const Rect outer = window.RectInParent();
    window.Move(Rect{outer.left, outer.top, outer.left + 720, outer.top + 530}, Redraw::Yes);
    // The frame is unknown before the window is shown.
    beforeShowing = window.ClientSize();
  };
  RunShown(client, Size{400, 300}, [&](DialogWindow& window, QWidget& widget) {
    // Read in the probe because the native window and its frame margins are known only after
    // showing.
    const QMargins frame = widget.windowHandle()->frameMargins();
    const Rect outer = window.RectInParent();
    EXPECT_EQ(outer.width(), 720);
    EXPECT_EQ(outer.height(), 530);
    EXPECT_EQ(window.ClientSize(),
              (Size{720 - frame.left() - frame.right(), 530 - frame.top() - frame.bottom()}));
    EXPECT_EQ(window.ClientSize(), (Size{widget.width(), widget.height()}));
    const PictureData shown = window.Snapshot();
    EXPECT_EQ((Size{shown.width, shown.height}), window.ClientSize());
    // Centred on its screen's work area when first shown.
    const QRect area = widget.screen()->availableGeometry();
    const QRect placed = widget.frameGeometry();
    // QRect::center() rounds to whole pixels, so two centred rectangles may differ by one.
    EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1);
  });
  EXPECT_EQ(beforeShowing, (Size{720, 530}));
}

// The direction is set before the control is created, so its rectangle is read as logical from the
// start. The next test covers the opposite order.
TEST(QtWindow, PlacesControlsByLogicalRectanglesMirroredInRightToLeft) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    TestClient client;
    std::unique_ptr<HostWindow> box;
    client.onInit = [&](DialogWindow& window) {
      window.SetLayoutRtl(rightToLeft);
      ControlSpec spec;
      spec.rect = Rect{530, 71, 686, 107};
      box = window.CreateControl(spec, nullptr);
      // The frame, once known, narrows the client area: the control keeps
      // its logical place.
      const Rect outer = window.RectInParent();
      window.Move(Rect{outer.left, outer.top, outer.left + 720, outer.top + 530}, Redraw::Yes);
    };
    RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
      const auto* child = widget.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      ASSERT_NE(child, nullptr);
      const int width = widget.width();
      // The logical right edge becomes the physical left one: in a client area 720 wide, 720 - 686
      // = 34. The size of 156 by 36 is the same in both directions.
      const int left = rightToLeft ? width - 686 : 530;
      EXPECT_EQ(child->geometry(), QRect(left, 71, 156, 36));
      EXPECT_EQ(box->RectInParent(), (Rect{530, 71, 686, 107}));
    });
  }
}

// The box sits at 10 to 110 in a width of 400. After the switch it has not moved on screen, but
// its logical edges read 400 - 110 = 290 and 400 - 10 = 390. Moving it to logical 10 to 110 then
// puts its left edge at physical 290.
TEST(QtWindow, SwitchingToRightToLeftKeepsChildrenWhereTheyAre) {
  TestClient client;
  std::unique_ptr<HostWindow> box;
  Rect switched;
  client.onInit = [&](DialogWindow& window) {
    ControlSpec spec;
    spec.rect = Rect{10, 20, 110, 40};
    box = window.CreateControl(spec, nullptr);
    window.SetLayoutRtl(true);
    switched = box->RectInParent();
  };
  RunShown(client, Size{400, 300}, [&](DialogWindow& window, QWidget& widget) {
    const auto* child = widget.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->geometry(), QRect(10, 20, 100, 20));
    ASSERT_EQ(window.Children().size(), 1U);
    // Moving it to its mirror position, as the core does next.
    window.Children()[0]->Move(Rect{10, 20, 110, 40}, Redraw::Yes);
    EXPECT_EQ(child->geometry(), QRect(290, 20, 100, 20));
  });
  EXPECT_EQ(switched, (Rect{290, 20, 390, 40}));
}

TEST(QtWindow, ForwardsThePointerInLogicalCoordinates) {
  struct Case {
    const char* name;
    bool rightToLeft;
    QEvent::Type type;
    Qt::MouseButton button;
    QPoint physical;
    // Functions of the width, because the client width is known only once the window is shown. The
    // lambdas in the table capture nothing, which is what lets them convert to plain function
    // pointers.
    std::vector<Point> (*expectedPresses)(int width);
    std::vector<Point> (*expectedMoves)(int width);
  };
  using Points = std::vector<Point>;
  // A point is mirrored as a pixel, w - 1 - x, and not as an edge, w - x. With a width of 720, x
  // 100 becomes 619 and x 0 becomes 719, the last pixel inside the window.
  const Case cases[] = {
      {"left press",
       false,
       QEvent::MouseButtonPress,
       Qt::LeftButton,
       {100, 150},
       [](int) {
         return Points{{100, 150}};
       },
       [](int) { return Points{}; }},
      {"left press, mirrored",
       true,
       QEvent::MouseButtonPress,
       Qt::LeftButton,
       {100, 150},
       [](int w) {
         return Points{{w - 101, 150}};
       },
       [](int) { return Points{}; }},
      {"move, mirrored, at the left edge",
       true,
       QEvent::MouseMove,
       Qt::NoButton,
       {0, 10},
       [](int) { return Points{}; },
       [](int w) {
         return Points{{w - 1, 10}};
       }},
      {"move",
       false,
       QEvent::MouseMove,
       Qt::NoButton,
       {35, 130},
       [](int) { return Points{}; },
       [](int) {
         return Points{{35, 130}};
       }},
      {"right press",
       false,
       QEvent::MouseButtonPress,
       Qt::RightButton,
       {100, 150},
       [](int) { return Points{}; },
       [](int) { return Points{}; }},
      // The second press of a double click opens nothing a second time.
      {"double click",
       false,
       QEvent::MouseButtonDblClick,
       Qt::LeftButton,
       {100, 150},
       [](int) { return Points{}; },
       [](int) { return Points{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    client.onInit = [&](DialogWindow& window) { window.SetLayoutRtl(c.rightToLeft); };
    int width = 0;
    RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
      width = widget.width();
      // Drops moves recorded before this point, so that the event sent below is the only one
      // counted.
      client.moves.clear();
      // A press carries its own button as held, while the moves here are made with none.
      const Qt::MouseButtons held = c.type == QEvent::MouseMove ? Qt::NoButton : c.button;
      QMouseEvent event(c.type, QPointF(c.physical), QPointF(widget.mapToGlobal(c.physical)),
                        c.button, held, Qt::NoModifier);
      QApplication::sendEvent(&widget, &event);
    });
    EXPECT_EQ(client.presses, c.expectedPresses(width));
    EXPECT_EQ(client.moves, c.expectedMoves(width));
  }
}

// The release matters as much as the press: a Qt button pressed with Space clicks when the key
// comes up.
void SendKey(QWidget& receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&receiver, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(&receiver, &release);
}

TEST(QtWindow, OffersEveryKeyToTheClientBeforeTheFocusedButton) {
  struct Case {
    const char* name;
    int key;
    bool consumed;
    // The number the client is offered, 0 for a key without a mapping. "(" has to arrive as 0,
    // since passing Qt's code through would look like 40, the Down arrow.
    std::int32_t virtualKey;
    bool clicks;
    std::int32_t result = kDialogOk;
  };
  // In the consumed rows the client stops the key, so the focused button reports no command even
  // for Space. Escape is offered as 27 first and, when refused, ends the run with Cancel.
  const Case cases[] = {
      {"Return", Qt::Key_Return, true, 13, false},
      {"keypad Enter", Qt::Key_Enter, true, 13, false},
      {"Space", Qt::Key_Space, true, 32, false},
      {"Up", Qt::Key_Up, true, 38, false},
      {"Down", Qt::Key_Down, true, 40, false},
      // Without the client consuming it, Space clicks the button.
      {"Space, not consumed", Qt::Key_Space, false, 32, true},
      // Qt's code of "(" is the Down arrow's virtual-key code.
      {"parenthesis", Qt::Key_ParenLeft, false, 0, false},
      {"Escape closes with Cancel", Qt::Key_Escape, false, 27, false, kDialogCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NullDrawer drawer;
    TestClient client;
    client.consumesKey = [&](std::int32_t) { return c.consumed; };
    std::unique_ptr<HostWindow> button;
    client.onInit = [&](DialogWindow& window) {
      button = window.CreateControl(ProductButton(), &drawer);
    };
    const std::int32_t result = RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
      auto* target = widget.findChild<QAbstractButton*>();
      ASSERT_NE(target, nullptr);
      ASSERT_EQ(widget.focusWidget(), target);
      SendKey(*target, c.key);
    });
    // Exactly one entry although SendKey also sends a release, so the client is offered the press
    // alone.
    EXPECT_EQ(client.keys, std::vector<std::int32_t>{c.virtualKey});
    EXPECT_EQ(client.commands,
              c.clicks ? std::vector<std::int32_t>{601} : std::vector<std::int32_t>{});
    EXPECT_EQ(result, c.result);
  }
}

TEST(QtWindow, KeysHeldWithAltAreSystemKeysThatNeitherTheClientNorTheButtonTakes) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Empty when the client must not hear of the key at all, which differs from being offered it
    // and refusing.
    std::vector<std::int32_t> offered;
  };
  const Case cases[] = {
      {"Alt+Return", Qt::Key_Return, Qt::AltModifier, {}},
      {"Alt+keypad Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, {}},
      {"Alt+Space", Qt::Key_Space, Qt::AltModifier, {}},
      {"Alt+Up", Qt::Key_Up, Qt::AltModifier, {}},
      {"Alt+Shift+Down", Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, {}},
      {"Alt", Qt::Key_Alt, Qt::AltModifier, {}},
      {"F10", Qt::Key_F10, Qt::NoModifier, {}},
      // With Ctrl held too (as AltGr is on Windows) they are ordinary keys.
      {"Ctrl+Alt+Return", Qt::Key_Return, Qt::AltModifier | Qt::ControlModifier, {13}},
      {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, {40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NullDrawer drawer;
    TestClient client;
    // The client refuses everything, so a key that slipped through to the focused button, such as
    // Space, could click it and show up in the commands.
    client.consumesKey = [](std::int32_t) { return false; };
    std::unique_ptr<HostWindow> button;
    client.onInit = [&](DialogWindow& window) {
      button = window.CreateControl(ProductButton(), &drawer);
    };
    RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
      auto* target = widget.findChild<QAbstractButton*>();
      ASSERT_NE(target, nullptr);
      ASSERT_EQ(widget.focusWidget(), target);
      SendKey(*target, c.key, c.modifiers);
    });
    EXPECT_EQ(client.keys, c.offered);
    EXPECT_EQ(client.commands, std::vector<std::int32_t>{});
  }
}

TEST(QtWindow, WindowMenuItemsRunThroughTheContextMenu) {
  struct Case {
    const char* name;
    void (*open)(QWidget& widget);
  };
  const Case cases[] = {
      {"right button",
       [](QWidget& widget) {
         QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50),
                                 widget.mapToGlobal(QPoint(50, 50)));
         QApplication::sendEvent(&widget, &event);
       }},
      {"Shift+F10", [](QWidget& widget) { SendKey(widget, Qt::Key_F10, Qt::ShiftModifier); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    client.onInit = [](DialogWindow& window) {
      ASSERT_TRUE(window.HasSystemMenu());
      window.AppendMenuSeparator();
      window.AppendMenuItem(16, "&Version Information");
    };
    QStringList shownTexts;
    bool leadingSeparatorHidden = false;
    // Context object of the timer below. It is declared after the variables the callback writes to
    // and so is destroyed before them, and a timer whose context is gone does not fire.
    QObject guard;
    RunShown(client, kClient, [&](DialogWindow&, QWidget& widget) {
      // Looks at the open menu and chooses its item.
      QTimer::singleShot(0, &guard, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
          if (action->isSeparator()) {
            // The separator was appended to a menu with nothing before it. It remains among the
            // actions and has to take up no height.
            leadingSeparatorHidden = menu->actionGeometry(action).height() == 0;
            continue;
          }
          shownTexts << action->text();
          item = action;
        }
        ASSERT_NE(item, nullptr);
        // Making the item active first is what gives Return something to trigger.
        menu->setActiveAction(item);
        SendKey(*menu, Qt::Key_Return);
      });
      c.open(widget);
    });
    EXPECT_EQ(shownTexts, QStringList{QStringLiteral("&Version Information")});
    EXPECT_TRUE(leadingSeparatorHidden);
    // 16 is the id given to AppendMenuItem, and choosing the item reports it once.
    EXPECT_EQ(client.sysCommands, std::vector<std::uint32_t>{16});
  }
}

// Ending during set-up keeps the window from being shown, so the probe must not run and the result
// is the one given in onInit. In the other row the probe ends the run itself and 7 comes back in
// place of OK.
TEST(QtWindow, EndsWithTheResultItWasGiven) {
  struct Case {
    const char* name;
    bool duringSetUp;
    std::int32_t result;
  };
  const Case cases[] = {
      {"while running", false, 7},
      {"during set-up, never shown", true, kDialogCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    bool shown = false;
    client.onInit = [&](DialogWindow& window) {
      if (c.duringSetUp)
        window.EndDialog(c.result);
    };
    const std::int32_t result = RunShown(client, kClient, [&](DialogWindow& window, QWidget&) {
      shown = true;
      window.EndDialog(c.result);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(shown, !c.duringSetUp);
  }
}

// The test owns the handle, so it survives the run while the window behind it does not. Changing
// it afterwards has no effect, and reading it gives empty values: "later" is not kept, and neither
// is the earlier "name".
TEST(QtWindow, ControlHandlesOutlivingTheirWindowDoNothing) {
  TestClient client;
  std::unique_ptr<HostWindow> box;
  client.onInit = [&](DialogWindow& window) {
    ControlSpec spec;
    spec.text = "name";
    spec.rect = Rect{30, 70, 520, 107};
    box = window.CreateControl(spec, nullptr);
    EXPECT_EQ(box->Text(), "name");
  };
  RunShown(client, kClient, [](DialogWindow&, QWidget&) {});
  ASSERT_NE(box, nullptr);
  box->SetText("later");
  box->Move(Rect{0, 0, 10, 10}, Redraw::Yes);
  box->Invalidate(Erase::Yes);
  EXPECT_EQ(box->Text(), "");
  EXPECT_EQ(box->RectInParent(), Rect{});
  EXPECT_FALSE(box->IsVisible());
  EXPECT_EQ(box->GetSurface(), nullptr);
}

}  // namespace

}  // namespace orlix::qt_test
