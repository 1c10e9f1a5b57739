#include "platform/win32/host/win32_host.h"

#include <commctrl.h>

#include "platform/win32/host/gdi_surface.h"
#include "platform/win32/host/win32_dialog_window.h"
#include "platform/win32/host/win32_dpi.h"
#include "platform/win32/host/win32_font_catalog.h"
#include "platform/win32/host/win32_host_text.h"
#include "platform/win32/host/win32_resources.h"

namespace orlix {

namespace {

using win32_host::ToWide;

// Every class set, as the launcher always prepared them before its first
// window or message box; the result is never looked at. Loaded then rather
// than imported: a direct opening shows neither, and under Wine the
// library's start alone loads the display driver. The same search as an
// import's, so the manifest still picks version 6.
void PrepareCommonControls() {
  HMODULE library = LoadLibraryW(L"comctl32.dll");
  if (library == nullptr)
    return;
  using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = reinterpret_cast<Init>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "InitCommonControlsEx")));
  if (init == nullptr)
    return;
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = 0xFF;
  init(&controls);
  // Kept loaded for the process, as an imported library is.
}

class Win32UiHost final : public UiHost {
 public:
  explicit Win32UiHost(Win32HostParts parts)
      : module_(parts.module),
        resources_(*parts.resources),
        fonts_(*parts.fonts),
        gdi_(std::make_shared<const GdiBridge>(std::move(parts.gdi))) {}

  void ShowMessage(const std::string& text, const std::string& caption,
                   ReadingOrder order) override {
    // The converted strings are temporaries that live until the call returns, so their pointers
    // hold for as long as the box is open.
    MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(caption).c_str(), MessageBoxStyle(order));
  }

  std::int32_t RunDialog(WindowClient& client, const DialogSpec& spec) override {
    Win32DialogWindow window(client, spec, module_, gdi_);
    return window.Run();
  }

  void AnswerRaiseRequests(RaiseChannel& /*requests*/) override {}

  // In the core's units, as the launcher window's are: fonts made on it
  // have the same size there.
  std::unique_ptr<Surface> ScreenSurface() override {
    return WindowSurface(*gdi_, nullptr, WindowDpi(nullptr));
  }
  const FontCatalog& fonts() const override { return fonts_; }
  const Resources& resources() const override { return resources_; }

 private:
  HINSTANCE module_;
  const Resources& resources_;
  const FontCatalog& fonts_;
  std::shared_ptr<const GdiBridge> gdi_;
};

// Owns what the program's host reads its resources and fonts from.
class ProgramUiHostSource final : public UiHostSource {
 public:
  explicit ProgramUiHostSource(HINSTANCE module)
      : resources_(MakeWin32Resources(module)),
        fonts_(MakeWin32FontCatalog()),
        source_(Parts(module, *resources_, *fonts_)) {}

  UiHost* Get() override {
    if (!controlsPrepared_) {
      controlsPrepared_ = true;
      PrepareCommonControls();
    }
    return source_.Get();
  }

 private:
  static Win32HostParts Parts(HINSTANCE module, const Resources& resources,
                              const FontCatalog& fonts) {
    Win32HostParts parts;
    parts.module = module;
    parts.resources = &resources;
    parts.fonts = &fonts;
    parts.gdi.surfaceOn = [](HDC dc, std::int32_t dpi) {
      GdiSurfaceTarget target;
      target.dc = dc;
      target.deviceDpi = dpi;
      return MakeGdiSurface(std::move(target));
    };
    parts.gdi.fontHandle = [](const Font* font, std::int32_t dpi) {
      return FontHandleOf(font, dpi);
    };
    return parts;
  }

  std::unique_ptr<Resources> resources_;
  std::unique_ptr<FontCatalog> fonts_;
  Win32UiHostSource source_;
  bool controlsPrepared_ = false;
};

}  // namespace

UINT MessageBoxStyle(ReadingOrder order) {
  UINT style = MB_OK | MB_ICONEXCLAMATION;
  if (order == ReadingOrder::RightToLeft)
    style |= MB_RTLREADING;
  return style;
}

std::unique_ptr<UiHost> MakeWin32UiHost(Win32HostParts parts) {
  // The constructor dereferences both pointers, so they are tested before it runs.
  if (parts.resources == nullptr || parts.fonts == nullptr)
    return nullptr;
  return std::make_unique<Win32UiHost>(std::move(parts));
}

UiHost* Win32UiHostSource::Get() {
  // A null result is not remembered: the next call tries again with the same parts.
  if (host_ == nullptr)
    host_ = MakeWin32UiHost(parts_);
  return host_.get();
}

std::unique_ptr<UiHostSource> MakeProgramUiHostSource(HINSTANCE module) {
  return std::make_unique<ProgramUiHostSource>(module);
}

}  // namespace orlix
