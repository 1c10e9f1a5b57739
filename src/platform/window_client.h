#pragma once

#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "platform/host_window.h"
#include "platform/surface.h"

// The events the window system forwards back to a window object of the
// core, and the key codes and dialog results they speak in.
namespace orlix {

// A window object of the core, as its host calls it. Handlers that give
// false leave the event to the platform's own handling.
class WindowClient {
 public:
  virtual ~WindowClient() = default;

  // The window exists but is not shown yet. The window reference is valid
  // until the modal run ends.
  virtual bool OnInitDialog(DialogWindow& window) = 0;
  virtual bool OnEraseBackground(Surface& surface) = 0;
  virtual void OnPaint() = 0;
  virtual void OnMouseMove(Point at) = 0;
  virtual void OnLButtonDown(Point at) = 0;
  // Every key press before any control sees it; true consumes it.
  virtual bool PreTranslateKeyDown(std::int32_t virtualKey) = 0;
  virtual void OnCommand(std::int32_t controlId) = 0;
  virtual bool OnSysCommand(std::uint32_t command) = 0;
  // Nothing for the platform's default colours.
  [[nodiscard]] virtual std::optional<ControlColours> OnCtlColor(ControlKind kind) = 0;
  // An assistive technology pressed the published item of that index.
  virtual void OnAccessiblePress(std::int32_t /*item*/) {}
};

// Virtual-key codes the launcher reacts to.
inline constexpr std::int32_t kKeyReturn = 13;
inline constexpr std::int32_t kKeySpace = 32;
inline constexpr std::int32_t kKeyUp = 38;
inline constexpr std::int32_t kKeyDown = 40;

inline constexpr std::int32_t kDialogOk = 1;
inline constexpr std::int32_t kDialogCancel = 2;

}  // namespace orlix
