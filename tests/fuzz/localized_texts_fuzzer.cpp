// A LOCALIZE.XML of any bytes beside the program, read for two languages.
#include <cstddef>
#include <cstdint>

#include "catalogue/localized_texts.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orlix::fuzz::FuzzMachine& machine = orlix::fuzz::FuzzMachine::Get();
  // Without the write, the loop would test whatever an earlier input left here, so the run ends.
  if (!orlix::fuzz::WriteBytes(machine.ProgramFolder() + "/LOCALIZE.XML",
                               orlix::fuzz::AsText(data, size))) {
    return 0;
  }
  for (const char* code : {"EN", "FR"}) {
    // The count must not depend on the file: damaged or missing entries still leave one slot for
    // each text.
    if (orlix::LoadLocalizedTexts(machine.services(), code).size() !=
        static_cast<std::size_t>(orlix::kLocalizedTextCount)) {
      __builtin_trap();
    }
  }
  return 0;
}
