// Any bytes as the user's locale name: taken apart, mapped to a Windows
// locale identifier through ICU, and used as the whole locale setting.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fuzz_machine.h"
#include "platform/linux/icu_locale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(orlix::fuzz::AsText(data, size));
  if (const std::optional<orlix::PosixLocale> locale = orlix::ParsePosixLocale(name))
    static_cast<void>(orlix::WindowsLcidFor(*locale));
  orlix::LocaleVariables variables;
  variables.lang = name;
  const std::unique_ptr<orlix::UserLocale> user = orlix::MakeIcuUserLocale(variables);
  if (user) {
    static_cast<void>(user->DefaultLcid());
    static_cast<void>(user->GeoNation());
  }
  return 0;
}
