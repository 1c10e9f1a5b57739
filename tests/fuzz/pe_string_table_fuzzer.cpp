// Any bytes as a resource library: parsed, then every string the launcher
// asks for loaded into buffers of the sizes that matter.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/localized_texts.h"
#include "catalogue/pe_string_table.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<orlix::PeStringTable> table =
      orlix::PeStringTable::Parse(orlix::fuzz::AsText(data, size));
  if (!table)
    return 0;
  for (const char* code : {"EN", "JA", "XX"}) {
    for (int n = 0; n < orlix::kLocalizedTextCount; ++n) {
      const int id = orlix::LocalizedStringId(code, n);
      for (const std::size_t buffer :
           {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{1024}}) {
        const std::u16string text = table->Load(id, buffer);
        if (buffer > 0 && text.size() >= buffer)
          __builtin_trap();  // more than the buffer holds
      }
    }
  }
  // Ids outside the launcher's own, down to the edges of the 16-bit range.
  for (const int id : {0, 15, 16, 65535, 65536, -1})
    static_cast<void>(table->Load(id));
  return 0;
}
