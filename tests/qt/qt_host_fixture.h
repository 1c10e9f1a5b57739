#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/application_chooser.h"
#include "platform/dialog_spec.h"
#include "platform/host_window.h"
#include "platform/ui_host.h"
#include "platform/window_client.h"

// The Qt host as the program gets it: the real module, loaded with dlopen,
// made by its factory. A small window client records what the host
// forwards and draws what a test asks on each erase.
namespace orlix::qt_test {

// The host of this test program; made once in main.
UiHost& Host();
// Its Open With dialog.
ApplicationChooser& Chooser();

class TestClient : public WindowClient {
 public:
  std::function<void(DialogWindow&)> onInit;
  std::function<void(Surface&)> onErase;
  // Which virtual keys the client consumes.
  std::function<bool(std::int32_t)> consumesKey = [](std::int32_t) { return false; };
  std::optional<ControlColours> staticColours;

  DialogWindow* window = nullptr;
  std::vector<Point> moves;
  std::vector<Point> presses;
  std::vector<std::int32_t> keys;
  std::vector<std::int32_t> commands;
  std::vector<std::uint32_t> sysCommands;

  bool OnInitDialog(DialogWindow& dialog) override;
  bool OnEraseBackground(Surface& surface) override;
  void OnPaint() override;
  void OnMouseMove(Point at) override { moves.push_back(at); }
  void OnLButtonDown(Point at) override { presses.push_back(at); }
  bool PreTranslateKeyDown(std::int32_t virtualKey) override;
  void OnCommand(std::int32_t controlId) override { commands.push_back(controlId); }
  bool OnSysCommand(std::uint32_t command) override;
  [[nodiscard]] std::optional<ControlColours> OnCtlColor(ControlKind kind) override;
};

using Probe = std::function<void(DialogWindow& window, QWidget& widget)>;

// Runs a dialog of that client size; `probe` runs once the window is shown
// and its pending events are handled, then the run ends with OK unless the
// probe ended it. Gives the run's result.
std::int32_t RunShown(TestClient& client, Size clientSize, const Probe& probe);
// The same for a dialog of that spec, a template one for instance.
std::int32_t RunShown(TestClient& client, const DialogSpec& spec, const Probe& probe);

// A 24-bit picture whose every pixel differs from its neighbours, so that a
// shifted or flipped copy shows.
[[nodiscard]] PictureData PatternPicture(std::int32_t width, std::int32_t height,
                                         std::int32_t bitsPerPixel = 24, std::uint8_t alpha = 255);
[[nodiscard]] PictureData SolidPicture(std::int32_t width, std::int32_t height, Rgb colour);
[[nodiscard]] Rgb PixelAt(const PictureData& picture, std::int32_t x, std::int32_t y);

}  // namespace orlix::qt_test
