#pragma once

#include <string_view>

// The texts the Qt host shows of its own, the "Open With" dialog's and the
// box that says no application opens a file, in each of the launcher's
// languages, and the name of Qt's own translation of that language. The
// launcher's text files have no place for them.
namespace orlix {

struct HostTexts {
  // The launcher's language code, "EN".
  const char* code;
  // Qt's locale name, which names its translation file.
  const char* qtLocale;
  const char* openWith;
  // "%1" is the file's name.
  const char* chooseApplication;
  // The heading of the applications not registered for the file's type.
  const char* otherApplications;
  const char* noApplication;
};

// Those of the code, compared ignoring letter case; English for a code
// that is not the launcher's.
[[nodiscard]] const HostTexts& HostTextsFor(std::string_view languageCode);

}  // namespace orlix
