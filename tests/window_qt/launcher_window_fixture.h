#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/app_state.h"
#include "fixtures/fake_machine.h"
#include "platform/ui_host.h"
#include "window/zindra_dlg.h"

// The launcher window shown for real through the Qt host module, loaded with
// dlopen as the program loads it, on Qt's offscreen platform.
namespace orlix::test {

// The one host of the test program: Qt allows one application per process.
UiHost& Host();

class LauncherWindowTest : public ::testing::Test {
 protected:
  LauncherWindowTest();

  // Registers `product` with a catalogue of each key in English.
  void Offer(std::initializer_list<std::string_view> keys, std::string_view product);
  // Shows the window for `product`; `body` runs once it is on screen, with
  // the window's widget, and the window closes afterwards.
  void Show(std::string_view product, const std::function<void(QWidget&)>& body);

  FakeMachine machine;
  ApplicationState application;
  // What the product selection gives, when a test changes the product.
  std::optional<std::string> chooseProduct;
  std::unique_ptr<CZindraDlg> window;
};

}  // namespace orlix::test
