#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "e2e/installed_launcher.h"
#include "e2e/x_display.h"

// The fixture of the end-to-end suites: one X server for the suite, and a
// check that no other launcher holds the machine-wide single-instance
// marker, which would answer every start of these tests.
namespace orlix::e2e {

class EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start:\n" << display_->ServerLog();
    ASSERT_FALSE(MarkerHeldOnThisMachine())
        << "another launcher runs on this machine; these tests need it to themselves";
  }

  [[nodiscard]] static const XDisplay& display() { return *display_; }
  [[nodiscard]] static XDisplay& mutableDisplay() { return *display_; }

 private:
  static inline std::unique_ptr<XDisplay> display_;
};

}  // namespace orlix::e2e
