// The Qt host's tests run against the built module, offscreen, with a
// runtime folder of their own.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/qt_host.h"
#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

UiHost* host = nullptr;
ApplicationChooser* chooser = nullptr;

}  // namespace

UiHost& Host() {
  return *host;
}

ApplicationChooser& Chooser() {
  return *chooser;
}

}  // namespace orlix::qt_test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);

  // Qt wants a runtime folder that only the user may enter.
  std::string pattern = (std::filesystem::temp_directory_path() / "orlix-qt-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string runtimeFolder = pattern;
  setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // Never unloaded: Qt keeps pointers into it until the process ends.
  void* module = dlopen(ORLIX_QT_HOST_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "cannot load the Qt host: %s\n", dlerror());
    return 1;
  }
  using Factory = orlix::UiHost* (*)();
  const auto factory = reinterpret_cast<Factory>(dlsym(module, kQtHostFactoryName));
  if (factory == nullptr) {
    std::fprintf(stderr, "the Qt host has no factory\n");
    return 1;
  }
  using ChooserOf = orlix::ApplicationChooser* (*)(orlix::UiHost*);
  const auto chooserOf = reinterpret_cast<ChooserOf>(dlsym(module, kQtHostChooserName));
  if (chooserOf == nullptr) {
    std::fprintf(stderr, "the Qt host has no Open With dialog\n");
    return 1;
  }
  int result = 0;
  {
    const std::unique_ptr<orlix::UiHost> host(factory());
    orlix::qt_test::host = host.get();
    orlix::qt_test::chooser = chooserOf(host.get());
    result = RUN_ALL_TESTS();
    orlix::qt_test::host = nullptr;
  }
  std::error_code ignored;
  std::filesystem::remove_all(runtimeFolder, ignored);
  return result;
}
