// A LOCALIZE.XML of any bytes beside the program, read for two languages;
// the texts' search for all names at once must find what a search per name
// finds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/localized_texts.h"
#include "fuzz_machine.h"
#include "platform/xml_document.h"

namespace {

// Parses the file once and runs both searches on that one document: FirstDescendants for the whole
// list, then FirstDescendant name by name. Result i must answer name i, so order matters as well
// as size.
void CheckAllNamesAtOnce(const orlix::XmlParser& parser, const std::string& path) {
  const std::unique_ptr<orlix::XmlDocument> document = parser.Load(path);
  if (!document)
    return;
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (int n = 0; n < orlix::kLocalizedTextCount; ++n)
      names.push_back("STR" + std::to_string(n));
    // The loop has already made STR0 to STR24, so STR2 is now listed twice and must be answered in
    // both places.
    names.insert(names.end(), {"EN", "FR", "STR2", "p:STR2"});
    return names;
  }();
  // The views point into kNames, which is static and so outlives them.
  const std::vector<std::string_view> views(kNames.begin(), kNames.end());
  const orlix::XmlElement& root = document->Root();
  const std::vector<const orlix::XmlElement*> found = root.FirstDescendants(views);
  if (found.size() != views.size())
    __builtin_trap();
  for (std::size_t i = 0; i < views.size(); ++i) {
    const orlix::XmlElement* each = root.FirstDescendant(views[i]);
    // Two misses agree; two hits need equal text, not the same element. Testing for null first
    // keeps Text() off a missing one.
    if ((each == nullptr) != (found[i] == nullptr) ||
        (each != nullptr && each->Text() != found[i]->Text())) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orlix::fuzz::FuzzMachine& machine = orlix::fuzz::FuzzMachine::Get();
  const std::string path = machine.ProgramFolder() + "/LOCALIZE.XML";
  // If the write fails, the checks below would not be about this input.
  if (!orlix::fuzz::WriteBytes(path, orlix::fuzz::AsText(data, size)))
    return 0;
  for (const char* code : {"EN", "FR"}) {
    if (orlix::LoadLocalizedTexts(machine.services(), code).size() !=
        static_cast<std::size_t>(orlix::kLocalizedTextCount)) {
      __builtin_trap();
    }
  }
  CheckAllNamesAtOnce(machine.services().xml, path);
  return 0;
}
