/*
 * Runs a dialog with a test's probe hooked into its event loop, and makes and reads small
 * pictures. RunShown wraps the client's onInit; the host calls OnInitDialog, which stores the
 * window and calls the wrapper, and that queues a timer. The timer fires once the loop runs and
 * hands the probe the window and its widget. The pictures share one layout: rows without padding,
 * and red, green, blue in each pixel.
 */
#include "qt/qt_host_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <cstring>

namespace orlix::qt_test {

bool TestClient::OnInitDialog(DialogWindow& dialog) {
  window = &dialog;
  if (onInit)
    onInit(dialog);
  return true;
}

bool TestClient::OnEraseBackground(Surface& surface) {
  if (onErase)
    onErase(surface);
  return true;
}

void TestClient::OnPaint() {
  if (window != nullptr)
    window->RunDefaultPaintCycle();
}

bool TestClient::PreTranslateKeyDown(std::int32_t virtualKey) {
  keys.push_back(virtualKey);
  return consumesKey(virtualKey);
}

bool TestClient::OnSysCommand(std::uint32_t command) {
  sysCommands.push_back(command);
  return true;
}

std::optional<ControlColours> TestClient::OnCtlColor(ControlKind kind) {
  if (kind != ControlKind::Static)
    return std::nullopt;
  return staticColours;
}

std::int32_t RunShown(TestClient& client, const DialogSpec& spec, const Probe& probe) {
  // A run that never starts leaves no probe behind for a later one.
  QObject guard;
  // A copy, so that the client's own hook can be put back afterwards and a second run doesn't wrap
  // the first wrapper.
  std::function<void(DialogWindow&)> init = client.onInit;
  client.onInit = [&client, init, &probe, &guard](DialogWindow& dialog) {
    if (init)
      init(dialog);
    QTimer::singleShot(0, &guard, [&client, &probe] {
      // Lets showing, activation and painting finish before the window is looked up and probed.
      QCoreApplication::processEvents();
      QWidget* widget = QApplication::activeModalWidget();
      DialogWindow* window = client.window;
      if (widget == nullptr || window == nullptr)
        return;
      probe(*window, *widget);
      // A probe that has already ended the dialog leaves the widget hidden, and its result must
      // stand.
      if (widget->isVisible())
        window->EndDialog(kDialogOk);
    });
  };
  const std::int32_t result = Host().RunDialog(client, spec);
  // The wrapper refers to locals of this call and must not outlive it.
  client.onInit = init;
  client.window = nullptr;
  return result;
}

std::int32_t RunShown(TestClient& client, Size clientSize, const Probe& probe) {
  return RunShown(client, DialogSpec{102, "Test window", clientSize}, probe);
}

PictureData PatternPicture(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                           std::uint8_t alpha) {
  PictureData picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = bitsPerPixel;
  picture.hasAlpha = bitsPerPixel == 32;
  const std::int32_t pixelBytes = bitsPerPixel / 8;
  picture.stride = width * pixelBytes;
  picture.bits.resize(static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel =
          picture.bits.data() + static_cast<std::size_t>(y * picture.stride + x * pixelBytes);
      // Pixel (2, 1) is 58, 43, 190. Red first wraps past 255 at x = 24 and green at y = 18, but
      // neighbours still differ.
      pixel[0] = static_cast<std::uint8_t>(40 + 9 * x);
      pixel[1] = static_cast<std::uint8_t>(30 + 13 * y);
      pixel[2] = static_cast<std::uint8_t>(200 - 5 * x);
      if (pixelBytes == 4)
        pixel[3] = alpha;
    }
  }
  return picture;
}

PictureData SolidPicture(std::int32_t width, std::int32_t height, Rgb colour) {
  PictureData picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = 24;
  picture.stride = width * 3;
  picture.bits.resize(static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i + 2 < picture.bits.size(); i += 3) {
    picture.bits[i] = colour.red;
    picture.bits[i + 1] = colour.green;
    picture.bits[i + 2] = colour.blue;
  }
  return picture;
}

Rgb PixelAt(const PictureData& picture, std::int32_t x, std::int32_t y) {
  // Outside the picture gives a default colour instead of reading past the bits.
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
    return Rgb{};
  const std::int32_t pixelBytes = picture.bitsPerPixel / 8;
  const std::uint8_t* pixel =
      picture.bits.data() + static_cast<std::size_t>(y * picture.stride + x * pixelBytes);
  return Rgb{pixel[0], pixel[1], pixel[2]};
}

}  // namespace orlix::qt_test
