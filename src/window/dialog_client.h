#pragma once

#include <cstdint>
#include <optional>

#include "platform/host_window.h"
#include "platform/window_client.h"

// A dialog drawn from its template: the host paints its items, so the
// handlers of drawing and pointer input have nothing to do, and keys go to
// the dialog's own handling.
namespace orlix {

class TemplateDialogClient : public WindowClient {
 public:
  bool OnEraseBackground(Surface&) override { return false; }
  void OnPaint() override {}
  void OnMouseMove(Point) override {}
  void OnLButtonDown(Point) override {}
  bool PreTranslateKeyDown(std::int32_t) override { return false; }
  bool OnSysCommand(std::uint32_t) override { return false; }
  [[nodiscard]] std::optional<ControlColours> OnCtlColor(ControlKind) override {
    return std::nullopt;
  }
};

}  // namespace orlix
