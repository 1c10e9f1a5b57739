// A settings file of any bytes, read as it stands and again behind a UTF-8
// signature, which sends it through the UTF-16LE copy.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_machine.h"
#include "version/settings_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orlix::fuzz::FuzzMachine& machine = orlix::fuzz::FuzzMachine::Get();
  const orlix::Services& services = machine.services();
  const std::string path = machine.ProgramFolder() + "/VERINFO.OSI";
  const std::string bytes(orlix::fuzz::AsText(data, size));
  for (const std::string& content : {bytes, "\xEF\xBB\xBF" + bytes}) {
    if (!orlix::fuzz::WriteBytes(path, content))
      return 0;
    static_cast<void>(orlix::IsUtf8WithSignature(services, path));
    static_cast<void>(orlix::ReadSettingsValue(services, path, "Version", "DriverVer"));
    static_cast<void>(orlix::ReadSettingsValue(services, path, "", "Name"));
    static_cast<void>(orlix::MakeUtf16Copy(services, path));
  }
  return 0;
}
