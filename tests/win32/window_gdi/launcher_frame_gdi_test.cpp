// The Win32 host with its drawing half and the program's own resources:
// the launcher's template, its background and the core's owner-drawn
// button, as they reach the screen in both reading orders.
#include <windows.h>
#undef DrawText
#undef LoadString

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/host/gdi_surface.h"
#include "platform/win32/host/win32_dialog_window.h"
#include "platform/win32/host/win32_font_catalog.h"
#include "platform/win32/host/win32_host.h"
#include "platform/win32/host/win32_resources.h"
#include "window/controls.h"
#include "window/dialog_client.h"

namespace orlix::test {
namespace {

constexpr std::uint16_t kBackground = 136;
constexpr std::int32_t kProductButton = 601;

// Three neighbouring bytes as the picture stores them. Values are only compared with one another,
// so what matters is that both pictures keep the same channel order, not which byte is called red.
struct Pixel {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// The offset goes by stride, not width, because rows may be padded. With 24 bits and a stride of
// 960, the point (5, 200) starts at byte 200 * 960 + 5 * 3 = 192015. Nothing is range checked: the
// point must lie inside the picture, and a pixel must have at least three bytes. A fourth byte is
// ignored.
Pixel At(const PictureData& picture, std::int32_t x, std::int32_t y) {
  const std::size_t bytes = static_cast<std::size_t>(picture.bitsPerPixel / 8);
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.stride) +
                         static_cast<std::size_t>(x) * bytes;
  return Pixel{picture.bits[at], picture.bits[at + 1], picture.bits[at + 2]};
}

// Paints the background picture and shows the core's product button.
class PaintingClient final : public TemplateDialogClient {
 public:
  // The pictures are decoded here, before the dialog runs, so the first erase already has its
  // background. A background that is missing or can't be decoded stays empty, which the test
  // checks before it opens the dialog.
  PaintingClient(const Resources& resources, bool rightToLeft)
      : resources_(resources), rightToLeft_(rightToLeft) {
    if (auto bytes = resources.Find(ResourceType::Png, kBackground))
      background = resources.Decode(*bytes).value_or(PictureData{});
    // A missing bitmap adds no entry and would shift the order, so the test checks for two faces
    // before it indexes them.
    for (const std::uint16_t id : {std::uint16_t{159}, std::uint16_t{158}}) {
      if (auto bytes = resources.Find(ResourceType::Bitmap, id))
        faces.push_back(resources.Decode(*bytes).value_or(PictureData{}));
    }
  }

  bool OnInitDialog(DialogWindow& window) override {
    window_ = &window;
    menuText = resources_.LoadString(101);
    window.SetIcon(128);
    // The cast is to a reference, so any other kind of window throws here instead of giving a null
    // handle.
    icon = SendMessageW(dynamic_cast<Win32DialogWindow&>(window).handle(), WM_GETICON, ICON_BIG,
                        0) != 0;
    // The layout is set before the button is created because Win32 hands a parent's mirroring down
    // to child windows at their creation.
    if (rightToLeft_)
      SetWindowLayoutRtl(window, true);
    ControlSpec spec;
    spec.kind = ControlKind::Button;
    spec.id = kProductButton;
    spec.text = "Product";
    // A provisional size of 150 by 40. SizeToContent replaces it with the face's 157 by 35, and
    // the top left corner stays at (150, 20).
    spec.rect = Rect{150, 20, 300, 60};
    spec.ownerDrawn = true;
    button.Create(window, spec);
    button.LoadFaces(resources_, 159, 158);
    // Needs the faces loaded above, since the button takes its size from them.
    button.SizeToContent();
    button.SetCaptionText(spec.text);
    // A timer without a window calls Shot from the dialog's own message loop, which leaves 300 ms
    // for the first paint. Shot can't run before `running` is set below, as this thread has to
    // dispatch messages first.
    SetTimer(nullptr, 0, 300, &Shot);
    running = this;
    return true;
  }
  // Returning true tells the host that the background is done, so no default fill goes over the
  // picture.
  bool OnEraseBackground(Surface& surface) override {
    surface.CopyPicture(background, Point{0, 0});
    return true;
  }
  void OnPaint() override {
    if (window_ != nullptr)
      window_->RunDefaultPaintCycle();
  }
  void OnCommand(std::int32_t) override {}

  PictureData background;
  // Normal, then focused.
  std::vector<PictureData> faces;
  PictureData shown;
  CMyButton button;
  Rect buttonRect;
  std::string menuText;
  bool icon = false;

 private:
  // A timer callback carries no pointer of its own, so the client comes from `running`. The timer
  // would repeat, so it is killed first, and clearing `running` makes a tick that was already
  // queued do nothing.
  static void CALLBACK Shot(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PaintingClient* client = running;
    running = nullptr;
    if (client == nullptr || client->window_ == nullptr)
      return;
    // The picture and the button's place are read before EndDialog, while the window and its
    // control still exist.
    client->shown = client->window_->Snapshot();
    if (HostWindow* control = client->button.control())
      client->buttonRect = control->RectInParent();
    client->window_->EndDialog(kDialogOk);
  }
  static inline PaintingClient* running = nullptr;

  // Borrowed: the resources must outlive the client, which uses them again in OnInitDialog.
  const Resources& resources_;
  DialogWindow* window_ = nullptr;
  bool rightToLeft_;
};

TEST(Win32LauncherFrame, BackgroundAndButtonFacesReachTheScreen) {
  // The host gets only raw pointers to the resources and fonts. Both are declared before it and so
  // are destroyed after it.
  const std::unique_ptr<Resources> resources = MakeWin32Resources(GetModuleHandleW(nullptr));
  const std::unique_ptr<FontCatalog> fonts = MakeWin32FontCatalog();
  Win32HostParts parts;
  parts.module = GetModuleHandleW(nullptr);
  parts.resources = resources.get();
  parts.fonts = fonts.get();
  parts.gdi.surfaceOn = [](HDC dc, std::int32_t) { return MakeGdiSurface(dc); };
  parts.gdi.fontHandle = [](const Font* font, std::int32_t) { return FontHandleOf(font); };
  const std::unique_ptr<UiHost> host = MakeWin32UiHost(std::move(parts));
  ASSERT_NE(host, nullptr);

  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    PaintingClient client(*resources, rightToLeft);
    ASSERT_FALSE(client.background.empty());
    const DialogSpec spec{102, "ORLIX Manuals", Size{320, 240}};
    // Shot ends the dialog with kDialogOk, so any other result means that it closed some other way
    // and the snapshot can't be relied on.
    ASSERT_EQ(host->RunDialog(client, spec), kDialogOk);
    EXPECT_EQ(client.menuText, "&Version Information");
    EXPECT_TRUE(client.icon);
    const PictureData& shown = client.shown;
    ASSERT_EQ(shown.width, 320);
    ASSERT_EQ(shown.height, 240);
    // A mirrored window shows the picture flipped, from its right edge.
    for (const std::int32_t x : {5, 100, 140}) {
      // Column 5 of the picture is looked for at 320 - 1 - 5 = 314 when mirrored. Row 200 lies
      // well below the button, which ends at 55, so only background is compared.
      const std::int32_t onScreen = rightToLeft ? shown.width - 1 - x : x;
      EXPECT_EQ(At(shown, onScreen, 200), At(client.background, x, 200)) << x;
    }
    // The button the size of its face, which it shows (normal or focused).
    EXPECT_EQ(client.buttonRect, (Rect{150, 20, 307, 55}));
    ASSERT_EQ(client.faces.size(), 2u);
    // Three pixels inside the face's corner: column 153 and row 23 of the window, or column 320 -
    // 1 - 153 = 166 when mirrored.
    const std::int32_t faceX = 150 + 3;
    const Pixel onButton = At(shown, rightToLeft ? shown.width - 1 - faceX : faceX, 20 + 3);
    EXPECT_TRUE(onButton == At(client.faces[0], 3, 3) || onButton == At(client.faces[1], 3, 3));
  }
}

}  // namespace
}  // namespace orlix::test
