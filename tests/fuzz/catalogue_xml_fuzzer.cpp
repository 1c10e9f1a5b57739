// A MANUINFO.XML of any bytes, read through the real XML parser the way the
// launcher reads a product's catalogues.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orlix::fuzz::FuzzMachine& machine = orlix::fuzz::FuzzMachine::Get();
  const std::string path =
      machine.root() + "/opt/Orlix Software/Orlix Manual/XP-100/OG/EN/MANUINFO.XML";
  if (!orlix::fuzz::WriteBytes(path, orlix::fuzz::AsText(data, size)))
    return 0;
  const orlix::Services& services = machine.services();
  static_cast<void>(orlix::IsCompleteCatalogue(services, path));
  for (const char* element : {"DeviceID", "DriverName", "ManualType", "Language", "FileName",
                              "MarketName", "ManualExp"}) {
    static_cast<void>(orlix::ReadCatalogueValue(services, element, path));
  }
  return 0;
}
