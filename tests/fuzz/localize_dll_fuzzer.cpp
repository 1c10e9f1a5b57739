// A LOCALIZE.DLL of any bytes beside the program, read as the launcher reads
// it: from the file, through the resource-library service of users whose
// locales pick different resource languages, into the 25 texts of several
// languages. Always 25 texts, each well-formed UTF-8 of at most 1023
// characters without a NUL; a file that is no library gives the defaults.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/localized_texts.h"
#include "catalogue/pe_string_table.h"
#include "fuzz_machine.h"
#include "platform/linux/icu_locale.h"
#include "platform/linux/pe_string_libraries.h"

namespace {

struct User {
  std::unique_ptr<orlix::UserLocale> locale;
  std::unique_ptr<orlix::StringLibraries> libraries;
};

// English, Japanese, Arabic and a locale no resource is written in.
const std::vector<User>& Users() {
  static const std::vector<User> users = [] {
    std::vector<User> made;
    for (const char* name : {"en_US.UTF-8", "ja_JP.UTF-8", "ar_SA.UTF-8", "tlh"}) {
      orlix::LocaleVariables variables;
      variables.lang = name;
      User user{orlix::MakeIcuUserLocale(variables), nullptr};
      user.libraries = orlix::MakePeStringLibraries(
          orlix::fuzz::FuzzMachine::Get().services().files, *user.locale);
      made.push_back(std::move(user));
    }
    return made;
  }();
  return users;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orlix::fuzz::FuzzMachine& machine = orlix::fuzz::FuzzMachine::Get();
  const std::string_view bytes = orlix::fuzz::AsText(data, size);
  if (!orlix::fuzz::WriteBytes(machine.ProgramFolder() + "/LOCALIZE.DLL", bytes))
    return 0;
  const orlix::Services& base = machine.services();
  for (const User& user : Users()) {
    const orlix::Services services{base.files,      base.folders,  base.products,
                                   *user.locale,    base.xml,      base.shell,
                                   base.libraries,  base.system,   base.userFiles,
                                   *user.libraries, base.settings, base.diagnostics};
    const bool library =
        orlix::PeStringTable::Parse(
            bytes, static_cast<std::uint16_t>(user.locale->DefaultLcid() & 0xFFFFu))
            .has_value();
    for (const char* code : {"EN", "ja", "AR", "XX"}) {
      const std::vector<std::string> texts = orlix::LoadLocalizedTexts(services, code);
      if (texts.size() != static_cast<std::size_t>(orlix::kLocalizedTextCount))
        __builtin_trap();
      for (int n = 0; n < orlix::kLocalizedTextCount; ++n) {
        const std::string& text = texts[static_cast<std::size_t>(n)];
        std::size_t characters = 0;
        if (!orlix::fuzz::IsValidUtf8(text, &characters) || characters > 1023 ||
            text.find('\0') != std::string::npos)
          __builtin_trap();
        // No LOCALIZE.XML lies beside it, so only the defaults are left.
        if (!library && text != orlix::DefaultText(n))
          __builtin_trap();
      }
    }
  }
  return 0;
}
