#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/resources.h"

// The program's embedded resources, compiled into the Qt host with Qt's
// resource system under /orlix/<type>/<number> (PNG, BITMAP, ICON, STRING),
// and the PNG decoder (QImage). Implements lookup by type and number and
// decoding into 24-bit (RGB) or 32-bit (RGBA) pictures. Lacks: resource
// languages (each resource exists once) and the dialog templates, whose
// sizes the core states itself.
namespace orlix {

class QtResources final : public Resources {
 public:
  [[nodiscard]] std::optional<std::span<const std::uint8_t>> Find(ResourceType type,
                                                                  std::uint16_t id) const override;
  // Beside its resource as <number>@2x; nothing while no screen has two
  // device pixels to a logical one.
  [[nodiscard]] std::optional<std::span<const std::uint8_t>> FindDoubleSize(
      ResourceType type, std::uint16_t id) const override;
  [[nodiscard]] std::optional<PictureData> Decode(
      std::span<const std::uint8_t> bytes) const override;
  [[nodiscard]] std::string LoadString(std::uint16_t id) const override;

 private:
  [[nodiscard]] std::optional<std::span<const std::uint8_t>> FindAt(const QString& path) const;
  [[nodiscard]] static bool AnyDenseScreen();

  // Compressed resources are inflated once and kept, so the bytes handed
  // out stay valid for the host's lifetime.
  mutable std::map<QString, QByteArray> inflated_;
};

}  // namespace orlix
