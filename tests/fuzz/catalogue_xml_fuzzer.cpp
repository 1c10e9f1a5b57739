// A MANUINFO.XML of any bytes, read through the real XML parser the way the
// launcher reads a product's catalogues: one parse answers completeness and
// FileName, which is then looked up (with its `*` and `?`) beside a manual.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "catalogue/categories.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orlix::fuzz::FuzzMachine& machine = orlix::fuzz::FuzzMachine::Get();
  const std::string folder = machine.ManualBase() + "/XP-100/opeg/EN/";
  static const bool manualWritten = orlix::fuzz::WriteBytes(folder + "manual.pdf", "%PDF-1.4\n");
  if (!manualWritten ||
      !orlix::fuzz::WriteBytes(folder + "MANUINFO.XML", orlix::fuzz::AsText(data, size))) {
    return 0;
  }
  orlix::ManualCatalogue catalogue;
  catalogue.productFolder = "XP-100";
  catalogue.languageCode = "EN";
  orlix::ReadCatalogue(machine.services(), catalogue);
  return 0;
}
