#include "platform/win32/host/win32_host.h"

#include "platform/win32/host/win32_dialog_window.h"
#include "platform/win32/host/win32_host_text.h"

namespace orlix {

namespace {

using win32_host::ToWide;

class Win32UiHost final : public UiHost {
 public:
  explicit Win32UiHost(Win32HostParts parts)
      : module_(parts.module),
        resources_(*parts.resources),
        fonts_(*parts.fonts),
        gdi_(std::make_shared<const GdiBridge>(std::move(parts.gdi))) {}

  void ShowMessage(const std::string& text, const std::string& caption,
                   ReadingOrder order) override {
    MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(caption).c_str(), MessageBoxStyle(order));
  }

  std::int32_t RunDialog(WindowClient& client, const DialogSpec& spec) override {
    Win32DialogWindow window(client, spec, module_, gdi_);
    return window.Run();
  }

  void AnswerRaiseRequests(RaiseChannel& /*requests*/) override {}

  std::unique_ptr<Surface> ScreenSurface() override { return WindowSurface(*gdi_, nullptr); }
  const FontCatalog& fonts() const override { return fonts_; }
  const Resources& resources() const override { return resources_; }

 private:
  HINSTANCE module_;
  const Resources& resources_;
  const FontCatalog& fonts_;
  std::shared_ptr<const GdiBridge> gdi_;
};

}  // namespace

UINT MessageBoxStyle(ReadingOrder order) {
  UINT style = MB_OK | MB_ICONEXCLAMATION;
  if (order == ReadingOrder::RightToLeft)
    style |= MB_RTLREADING;
  return style;
}

std::unique_ptr<UiHost> MakeWin32UiHost(Win32HostParts parts) {
  if (parts.resources == nullptr || parts.fonts == nullptr)
    return nullptr;
  return std::make_unique<Win32UiHost>(std::move(parts));
}

UiHost* Win32UiHostSource::Get() {
  if (host_ == nullptr)
    host_ = MakeWin32UiHost(parts_);
  return host_.get();
}

}  // namespace orlix
