/*
 * Answers, from the XML catalogue that a product keeps per category and language, which manuals
 * exist and what description a category shows. Single-file queries and the full scan share the
 * same helpers, which take a null document as a failed load. The full scan fills the catalogue
 * state and, if asked, a set of descriptions; the lookup that takes from this set must be given
 * the same product and language. The existence test stops at the first complete catalogue instead.
 */
#include "catalogue/catalogue_reader.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "catalogue/folders.h"
#include "catalogue/product_names.h"
#include "platform/xml_document.h"

namespace orlix {

namespace {

constexpr std::array<std::string_view, 5> kRequiredElements = {
    "DeviceID", "DriverName", "ManualType", "Language", "FileName"};

bool IsComplete(const XmlDocument* document) {
  // A failed load arrives here as null and counts as incomplete, so callers pass the loader's
  // result on unchecked.
  if (document == nullptr)
    return false;
  for (std::string_view name : kRequiredElements) {
    if (document->Root().FirstDescendant(name) == nullptr)
      return false;
  }
  return true;
}

std::string ValueOf(const XmlDocument* document, std::string_view element) {
  if (document == nullptr)
    return {};
  // An absent element and an empty one both give an empty string, so callers can't tell them
  // apart.
  const XmlElement* found = document->Root().FirstDescendant(element);
  return found == nullptr ? std::string() : found->Text();
}

std::unique_ptr<XmlDocument> LoadCatalogue(const Services& services, std::string_view path) {
  return services.xml.Load(path, kMaxCatalogueBytes);
}

// The category whose catalogue holds the description `textNumber`, below
// `root`: the first of the two that share text 10 is "useg", unless its
// folder is missing.
std::optional<std::size_t> DescriptionSource(const Services& services, const std::string& root,
                                             int textNumber) {
  for (std::size_t i = 0; i < kCategoryCount; ++i) {
    if (kCategories[i].descriptionText != textNumber)
      continue;
    // For 10 the loop meets "useg" at position 1 before "cp_useg" at position 8, so a missing
    // "useg" folder has to redirect to 8 here. The other description numbers belong to one row
    // each, such as 9 to position 0; 13 is in no row and gives nothing.
    if (textNumber == 10 && !FolderExists(services, root + "useg"))
      return static_cast<std::size_t>(CategoryPosition("cp_useg"));
    return i;
  }
  return std::nullopt;
}

// A catalogue's empty description gives way to the text of that number.
std::string OrLocalizedText(std::string description, int textNumber,
                            const std::vector<std::string>& localizedTexts) {
  // The bounds check keeps a number past the list from indexing it: with 25 texts, 24 can still
  // replace an empty description, while 25 leaves it empty.
  if (description.empty() && textNumber >= 0 &&
      static_cast<std::size_t>(textNumber) < localizedTexts.size()) {
    description = localizedTexts[static_cast<std::size_t>(textNumber)];
  }
  return description;
}

}  // namespace

bool IsCompleteCatalogue(const Services& services, std::string_view path) {
  // The temporary document lives until the end of this full expression, so the raw pointer stays
  // valid throughout the check.
  return IsComplete(LoadCatalogue(services, path).get());
}

std::string ReadCatalogueValue(const Services& services, std::string_view element,
                               std::string_view path) {
  return ValueOf(LoadCatalogue(services, path).get(), element);
}

void ReadCatalogue(const Services& services, ManualCatalogue& catalogue,
                   CatalogueDescriptions* descriptions) {
  // Clearing comes before the name check, so a rejected product doesn't keep flags, keys or
  // descriptions of the one read before it.
  catalogue.available.fill(0);
  catalogue.pdfNamed.fill(0);
  catalogue.fileFound.fill(0);
  catalogue.availableKeys.clear();
  if (descriptions != nullptr)
    *descriptions = {};
  // A name from outside that could climb out of the manual base is no product.
  if (!IsAcceptableKeyName(catalogue.productFolder))
    return;

  const std::string root = GetManualRoot(services, catalogue.productFolder);
  if (descriptions != nullptr)
    descriptions->manualRoot = root;
  for (std::size_t i = 0; i < kCategoryCount; ++i) {
    const std::string_view key = kCategories[i].key;
    // The folder is kept apart from the path because FileName is resolved against it below.
    const std::string folder = CategoryFolderPath(root, key, catalogue.languageCode);
    const std::string path = folder + "MANUINFO.XML";
    // A category without a file keeps its zero flags, and its manualExp stays unset, which later
    // makes TakeCategoryDescription read the catalogue itself.
    if (!FileExists(services, path))
      continue;
    // One parse answers all the questions.
    const std::unique_ptr<XmlDocument> document = LoadCatalogue(services, path);
    if (IsComplete(document.get())) {
      catalogue.available[i] = 1;
      catalogue.availableKeys.emplace_back(key);
    }
    // This also runs for an incomplete catalogue: one that lacks only DriverName can have pdfNamed
    // and fileFound at 1 while available is 0.
    const std::string fileName = ValueOf(document.get(), "FileName");
    // The match is case-sensitive and may fall anywhere in the name: "a.pdf.txt" sets the flag,
    // "A.PDF" doesn't.
    if (fileName.find(".pdf") != std::string::npos) {
      catalogue.pdfNamed[i] = 1;
    }
    // An empty file name leaves a path that ends in a separator, which the lookup doesn't match,
    // so the flag stays 0.
    if (FileExists(services, folder + fileName)) {
      catalogue.fileFound[i] = 1;
    }
    // After a failed load this stores an empty string, not an unset value, so a later take goes to
    // the localised text without a second read.
    if (descriptions != nullptr)
      descriptions->manualExp[i] = ValueOf(document.get(), "ManualExp");
  }
}

bool ProductHasManuals(const Services& services, std::string_view productFolder,
                       std::string_view languageCode) {
  // A name that is no product never costs the base's lookup.
  return IsAcceptableKeyName(productFolder) &&
         ProductHasManualsBelow(services, GetManualBase(services), nullptr, productFolder,
                                languageCode);
}

bool ProductHasManualsBelow(const Services& services, std::string_view manualBase,
                            const FolderListing* baseListing, std::string_view productFolder,
                            std::string_view languageCode) {
  if (!IsAcceptableKeyName(productFolder))
    return false;
  // Every catalogue lies below the root: the base's listing, or one lookup
  // of the root, spares ten lookups of missing catalogues. The root is
  // looked up with its separator, as a folder on the way to them is.
  if (baseListing != nullptr && !baseListing->MayHold(productFolder))
    return false;
  const std::string root = ManualRootBelow(manualBase, productFolder);
  if (baseListing == nullptr && !FolderExists(services, root))
    return false;
  for (const ManualCategory& category : kCategories) {
    const std::string path = CataloguePath(root, category.key, languageCode);
    // The cheap lookup comes first, so a missing file is not handed to the parser.
    if (FileExists(services, path) && IsCompleteCatalogue(services, path))
      return true;
  }
  return false;
}

std::string GetCategoryDescription(const Services& services, std::string_view productFolder,
                                   std::string_view languageCode, int textNumber,
                                   const std::vector<std::string>& localizedTexts) {
  std::string description;
  // A rejected name, a number of no category and a catalogue without ManualExp all leave the
  // description empty, which the last step turns into the localised text.
  if (IsAcceptableKeyName(productFolder)) {
    const std::string root = GetManualRoot(services, productFolder);
    if (const std::optional<std::size_t> source = DescriptionSource(services, root, textNumber)) {
      description = ReadCatalogueValue(services, "ManualExp",
                                       CataloguePath(root, kCategories[*source].key, languageCode));
    }
  }
  return OrLocalizedText(std::move(description), textNumber, localizedTexts);
}

std::string TakeCategoryDescription(const Services& services, const ManualCatalogue& catalogue,
                                    int textNumber, CatalogueDescriptions& read,
                                    const std::vector<std::string>& localizedTexts) {
  std::string description;
  if (IsAcceptableKeyName(catalogue.productFolder)) {
    // The root recorded by the scan spares another lookup of the manual base.
    const std::string& root = read.manualRoot;
    if (const std::optional<std::size_t> source = DescriptionSource(services, root, textNumber)) {
      std::optional<std::string>& held = read.manualExp[*source];
      description = held ? std::move(*held)
                         : ReadCatalogueValue(services, "ManualExp",
                                              CataloguePath(root, kCategories[*source].key,
                                                            catalogue.languageCode));
      // A moved-from optional still counts as set. Without the reset, a second take would return
      // the leftover string instead of reading the file again.
      held.reset();
    }
  }
  return OrLocalizedText(std::move(description), textNumber, localizedTexts);
}

}  // namespace orlix
