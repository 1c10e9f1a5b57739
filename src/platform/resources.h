#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/picture.h"

// The program's embedded resources: pictures, icons and the string table,
// and the decoding of picture bytes.
namespace orlix {

enum class ResourceType { Png, Bitmap, Icon };

// The program's embedded resources, looked up by type and number.
class Resources {
 public:
  virtual ~Resources() = default;
  // Nothing when there is no such resource.
  [[nodiscard]] virtual std::optional<std::span<const std::uint8_t>> Find(
      ResourceType type, std::uint16_t id) const = 0;
  // The same resource drawn at twice the size, where the program has it.
  [[nodiscard]] virtual std::optional<std::span<const std::uint8_t>> FindDoubleSize(
      ResourceType type, std::uint16_t id) const = 0;
  // Nothing when the bytes are no picture the host can decode. PNGs with an
  // alpha channel give 32-bit pictures, others 24-bit ones.
  [[nodiscard]] virtual std::optional<PictureData> Decode(
      std::span<const std::uint8_t> bytes) const = 0;
  // Empty when the string table has no such entry.
  [[nodiscard]] virtual std::string LoadString(std::uint16_t id) const = 0;
};

}  // namespace orlix
