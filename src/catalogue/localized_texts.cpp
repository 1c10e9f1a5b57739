#include "catalogue/localized_texts.h"

#include <array>
#include <memory>

#include "catalogue/folders.h"
#include "common/text.h"
#include "platform/paths.h"
#include "platform/string_library.h"
#include "platform/xml_document.h"

namespace orlix {

namespace {

// LoadStringW's buffer: a text keeps at most 1023 code units.
constexpr std::size_t kStringBufferChars = 1024;
// The resource block of a language that is not in the list: "EN".
constexpr int kFallbackPosition = 2;

std::vector<std::string> DefaultTexts() {
  std::vector<std::string> texts;
  texts.reserve(kLocalizedTextCount);
  for (int n = 0; n < kLocalizedTextCount; ++n)
    texts.emplace_back(DefaultText(n));
  return texts;
}

}  // namespace

int LocalizedStringId(std::string_view languageCode, int textNumber,
                      std::span<const std::string_view> languageList) {
  int position = kFallbackPosition;
  for (std::size_t i = 0; i < languageList.size(); ++i) {
    if (EqualsIgnoringAsciiCase(languageCode, languageList[i])) {
      position = static_cast<int>(i) + 1;
      break;
    }
  }
  return 1000 * position + textNumber;
}

std::string_view DefaultText(int textNumber) {
  switch (textNumber) {
    case 2:
      return "ORLIX Manuals";
    case 14:
      return "No manual available.";
    default:
      return {};
  }
}

std::vector<std::string> LoadLocalizedTexts(const Services& services,
                                            std::string_view languageCode) {
  const std::string folder = GetProgramFolder(services);
  const std::string xmlPath = folder + kPathSeparator + "LOCALIZE.XML";
  const std::string libraryPath = folder + kPathSeparator + "LOCALIZE.DLL";

  std::vector<std::string> texts;
  texts.reserve(kLocalizedTextCount);

  // A loadable library is the whole answer, even where it lacks a text.
  if (const std::unique_ptr<StringTable> table = services.stringLibraries.Open(libraryPath)) {
    for (int n = 0; n < kLocalizedTextCount; ++n) {
      const std::u16string units =
          table->Load(LocalizedStringId(languageCode, n), kStringBufferChars);
      // The text is what the buffer holds up to its first NUL.
      texts.push_back(Utf16ToUtf8(std::u16string_view(units).substr(0, units.find(u'\0'))));
    }
    return texts;
  }

  const std::unique_ptr<XmlDocument> document = services.xml.Load(xmlPath);
  if (!document)
    return DefaultTexts();
  std::array<std::string, kLocalizedTextCount> names;
  std::array<std::string_view, kLocalizedTextCount> nameViews;
  for (int n = 0; n < kLocalizedTextCount; ++n) {
    const auto at = static_cast<std::size_t>(n);
    names[at] = "STR" + std::to_string(n);
    nameViews[at] = names[at];
  }
  // The file holds every language of every text: one walk finds all 25.
  const std::vector<const XmlElement*> found = document->Root().FirstDescendants(nameViews);
  for (int n = 0; n < kLocalizedTextCount; ++n) {
    const XmlElement* text = found[static_cast<std::size_t>(n)];
    if (text != nullptr)
      text = text->FirstDescendant(languageCode);
    texts.push_back(text != nullptr ? text->Text() : std::string(DefaultText(n)));
  }
  return texts;
}

}  // namespace orlix
