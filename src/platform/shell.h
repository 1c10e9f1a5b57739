#pragma once

#include <string_view>

namespace orlix {

enum class ShellOutcome {
  Opened,
  // The file is there but no program is associated with its type.
  NoAssociation,
  // Anything else: a missing file, a launch that failed.
  Failed,
};

// Whether the desktop may ask the user, for example which program to use.
enum class ShellUi { Forbidden, Allowed };

// Hands a file or a web address to the desktop, which opens it with the
// user's default program. Never waits for that program.
class Shell {
 public:
  virtual ~Shell() = default;
  [[nodiscard]] virtual ShellOutcome Open(std::string_view fileOrAddress, ShellUi ui) const = 0;
};

}  // namespace orlix
