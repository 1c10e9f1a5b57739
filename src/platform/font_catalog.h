#pragma once

#include <string_view>
#include <vector>

#include "platform/surface.h"

// The fonts installed on the machine, which the core chooses its faces
// from.
namespace orlix {

// The installed fonts as the window system knows them.
class FontCatalog {
 public:
  virtual ~FontCatalog() = default;
  // The fonts of the family that the system lists under that name (case
  // ignored), each with its own face name; empty when there is none.
  [[nodiscard]] virtual std::vector<FontDescription> EnumerateFamily(
      std::string_view family) const = 0;
  [[nodiscard]] virtual FontDescription DefaultGuiFont() const = 0;
};

}  // namespace orlix
