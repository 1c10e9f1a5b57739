/*
 * Runs the window tests on one Qt host that main loads from a module and keeps in a global for
 * Host() to hand out. Show opens the dialog modally on that host, and a timer runs the test body
 * inside the modal loop and then closes the window.
 */
#include "window_qt/launcher_window_fixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_host.h"
#include "startup/zindra_app.h"

namespace orlix::test {

namespace {

using QtHostFactory = UiHost* (*)();

// It dies before main returns, while Qt's own statics still live.
std::unique_ptr<UiHost> host;

}  // namespace

// Valid only while main holds the host, from the factory call until the reset after the tests.
UiHost& Host() {
  return *host;
}

LauncherWindowTest::LauncherWindowTest() {
  // Each text carries its own index, so a test can tell which entry a control shows.
  for (int i = 0; i < 25; ++i)
    application.localizedTexts.push_back("Text " + std::to_string(i));
  application.fontFace = "DejaVu Sans";
}

void LauncherWindowTest::Offer(std::initializer_list<std::string_view> keys,
                               std::string_view product) {
  machine.RegisterProduct(product);
  for (std::string_view key : keys)
    machine.AddCatalogue(product, key, "EN");
}

void LauncherWindowTest::Show(std::string_view product, const std::function<void(QWidget&)>& body) {
  window = std::make_unique<CZindraDlg>(machine.services(), application);
  window->catalogue.productFolder = std::string(product);
  window->catalogue.languageCode = "EN";
  ConnectDialogs(*window, machine.services(), application, Host());
  // Assigned after ConnectDialogs, so that nothing set up there replaces the test's answer.
  if (chooseProduct)
    window->runProductSelection = [this](const std::string&, const std::string&) {
      return chooseProduct;
    };
  bool ran = false;
  // DoModal blocks until the window closes, so the body is queued beforehand and runs from the
  // event loop.
  QTimer::singleShot(0, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    if (shown != nullptr) {
      QCoreApplication::processEvents();
      body(*shown);
      ran = true;
      shown->close();
    }
  });
  window->DoModal(Host());
  EXPECT_TRUE(ran) << "the window never showed";
}

}  // namespace orlix::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  orlix::test::TempDir runtime;
  // Set before the factory creates the host, because Qt picks its platform when the application
  // object is made.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // Never unloaded: Qt keeps pointers into the module until the process ends.
  void* module = dlopen(ORLIX_QT_HOST_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "cannot load the Qt host: %s\n", dlerror());
    return 1;
  }
  const auto factory =
      reinterpret_cast<orlix::test::QtHostFactory>(dlsym(module, kQtHostFactoryName));
  if (factory == nullptr)
    return 1;
  orlix::test::host.reset(factory());
  const int result = RUN_ALL_TESTS();
  orlix::test::host.reset();
  return result;
}
