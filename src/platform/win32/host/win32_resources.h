#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/resources.h"
#include "platform/win32/host/win32_handles.h"

// The program's resources as the module holds them: PNGs of type "PNG",
// bitmaps (RT_BITMAP: packed DIBs without a file header), icon groups
// (RT_GROUP_ICON directories) and the string table, found with
// FindResourceW by type and number in any language; PNG and BMP bytes
// decoded with WIC; the same pictures at twice the size under the types
// "PNG2X" and "BITMAP2X" (BMP files), for dense screens. Implements
// decoding into 24-bit RGB and 32-bit RGBA pictures (straight colours, as
// the Qt host gives them). Lacks: decoding icons, which the window host
// loads with LoadImageW.
namespace orlix {

class Win32Resources final : public Resources {
 public:
  // The module stays loaded while the resources are used.
  explicit Win32Resources(HMODULE module);
  ~Win32Resources() override;
  Win32Resources(const Win32Resources&) = delete;
  Win32Resources& operator=(const Win32Resources&) = delete;

  [[nodiscard]] std::optional<std::span<const std::uint8_t>> Find(ResourceType type,
                                                                  std::uint16_t id) const override;
  [[nodiscard]] std::optional<std::span<const std::uint8_t>> FindDoubleSize(
      ResourceType type, std::uint16_t id) const override;
  [[nodiscard]] std::optional<PictureData> Decode(
      std::span<const std::uint8_t> bytes) const override;
  [[nodiscard]] std::string LoadString(std::uint16_t id) const override;

 private:
  [[nodiscard]] std::optional<std::span<const std::uint8_t>> FindOf(const wchar_t* kind,
                                                                    std::uint16_t id) const;

  class Imaging;

  HMODULE module_;
  // Made by the first decoding, for the thread that made it.
  mutable std::unique_ptr<Imaging> imaging_;
};

// Null `module`: the running program's own.
[[nodiscard]] std::unique_ptr<Resources> MakeWin32Resources(HMODULE module = nullptr);

// A number as the resource functions take it (MAKEINTRESOURCEW).
[[nodiscard]] inline const wchar_t* ResourceNumber(std::uint16_t id) {
  return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(id));
}

}  // namespace orlix
