#pragma once

#include <string>

namespace orlix {

enum class ReadingOrder { LeftToRight, RightToLeft };

// What the core asks of the window system. The Qt host implements it in a
// module of its own that is loaded only when it is first needed.
class UiHost {
 public:
  virtual ~UiHost() = default;

  // A warning box with no owner window and one OK button; returns when it
  // is closed.
  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           ReadingOrder order) = 0;
};

}  // namespace orlix
