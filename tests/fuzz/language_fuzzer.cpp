// How the language is settled and how narrow text is read, from the
// request and the locale variables. The input is lines: the /LA value, the
// user's locale identifier in hexadecimal, LC_ALL, LC_MESSAGES, LC_CTYPE
// and LANG; the rest is narrow text to read in the locale's codeset.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/language.h"
#include "common/text.h"
#include "fuzz_machine.h"
#include "platform/linux/icu_locale.h"
#include "platform/linux/linux_user_files.h"

namespace {

std::string_view TakeLine(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

// Up to eight hexadecimal digits; the first other character ends them.
std::uint32_t Hexadecimal(std::string_view text) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0)
      break;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

bool IsListed(std::string_view code) {
  for (const std::string_view listed : orlix::kLanguageList) {
    if (orlix::EqualsIgnoringAsciiCase(code, listed))
      return true;
  }
  return false;
}

bool IsTablePrimary(std::uint32_t lcid) {
  for (const orlix::LanguageRow& row : orlix::kLanguageTable) {
    if (row.primaryLanguage == (lcid & 0xFFu))
      return true;
  }
  return false;
}

void CheckResolve(std::string_view requested, std::uint32_t lcid) {
  const std::optional<std::string> settled = orlix::ResolveLanguage(requested, lcid);
  const std::optional<std::string> fromLocale = orlix::ResolveLanguage("", lcid);
  if (IsListed(requested)) {
    // A listed request wins, written as it came.
    if (settled != std::string(requested))
      __builtin_trap();
  } else if (settled != fromLocale) {
    __builtin_trap();  // anything else is as if nothing was asked
  }
  // Every row's identifier carries its primary language, so that alone
  // decides whether the locale settles one.
  if (fromLocale.has_value() != IsTablePrimary(lcid))
    __builtin_trap();
  if (!settled)
    return;
  if (!IsListed(*settled))
    __builtin_trap();
  // Settled once, it stays, whatever the locale.
  for (const std::uint32_t other : {lcid, std::uint32_t{0}, std::uint32_t{0x0411}})
    if (orlix::ResolveLanguage(*settled, other) != settled)
      __builtin_trap();
}

void CheckUserLocale(const orlix::LocaleVariables& variables, std::string_view requested) {
  const std::unique_ptr<orlix::UserLocale> user = orlix::MakeIcuUserLocale(variables);
  if (!user)
    __builtin_trap();
  // Only the first variable set counts.
  orlix::LocaleVariables first;
  for (const std::string* variable : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
    if (!variable->empty()) {
      first.lang = *variable;
      break;
    }
  }
  const std::unique_ptr<orlix::UserLocale> same = orlix::MakeIcuUserLocale(first);
  if (same->DefaultLcid() != user->DefaultLcid() || same->GeoNation() != user->GeoNation())
    __builtin_trap();
  CheckResolve(requested, user->DefaultLcid());

  // A name taken apart and written again names the same locale.
  if (const std::optional<orlix::PosixLocale> parsed = orlix::ParsePosixLocale(first.lang)) {
    std::string written = parsed->language;
    if (!parsed->territory.empty())
      written += '_' + parsed->territory;
    if (parsed->script == "Latn")
      written += "@latin";
    else if (parsed->script == "Cyrl")
      written += "@cyrillic";
    const std::optional<orlix::PosixLocale> again = orlix::ParsePosixLocale(written);
    if (!again || again->language != parsed->language || again->script != parsed->script ||
        again->territory != parsed->territory ||
        orlix::WindowsLcidFor(*again) != orlix::WindowsLcidFor(*parsed))
      __builtin_trap();
  }
}

void CheckNarrowText(const orlix::LocaleVariables& variables, std::string_view bytes) {
  orlix::fuzz::FuzzMachine& machine = orlix::fuzz::FuzzMachine::Get();
  orlix::UserFilesOptions options;
  options.tmpDir = machine.root() + "/tmp";
  options.locale = variables;
  const std::unique_ptr<orlix::UserFiles> files = orlix::MakeLinuxUserFiles(options);
  const std::string text = files->NarrowToUtf8(bytes);
  if (!orlix::fuzz::IsValidUtf8(text) || files->NarrowToUtf8(bytes) != text)
    __builtin_trap();
  // UTF-8 read as UTF-8 stays as it is.
  orlix::UserFilesOptions utf8 = options;
  utf8.locale = {};
  utf8.locale.lang = "en_US.UTF-8";
  const std::unique_ptr<orlix::UserFiles> utf8Files = orlix::MakeLinuxUserFiles(utf8);
  if (orlix::fuzz::IsValidUtf8(bytes) && utf8Files->NarrowToUtf8(bytes) != bytes)
    __builtin_trap();
  if (!orlix::fuzz::IsValidUtf8(utf8Files->NarrowToUtf8(bytes)))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = orlix::fuzz::AsText(data, size);
  const std::string_view requested = TakeLine(input);
  const std::uint32_t lcid = Hexadecimal(TakeLine(input));
  orlix::LocaleVariables variables;
  variables.lcAll = TakeLine(input);
  variables.lcMessages = TakeLine(input);
  variables.lcCtype = TakeLine(input);
  variables.lang = TakeLine(input);

  CheckResolve(requested, lcid);
  CheckUserLocale(variables, requested);
  CheckNarrowText(variables, input);
  return 0;
}
