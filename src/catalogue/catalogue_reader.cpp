#include "catalogue/catalogue_reader.h"

#include <array>
#include <memory>

#include "catalogue/folders.h"
#include "catalogue/product_names.h"
#include "platform/xml_document.h"

namespace orlix {

namespace {

constexpr std::array<std::string_view, 5> kRequiredElements = {
    "DeviceID", "DriverName", "ManualType", "Language", "FileName"};

bool IsComplete(const XmlDocument* document) {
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
  const XmlElement* found = document->Root().FirstDescendant(element);
  return found == nullptr ? std::string() : found->Text();
}

std::unique_ptr<XmlDocument> LoadCatalogue(const Services& services, std::string_view path) {
  return services.xml.Load(path, kMaxCatalogueBytes);
}

}  // namespace

bool IsCompleteCatalogue(const Services& services, std::string_view path) {
  return IsComplete(LoadCatalogue(services, path).get());
}

std::string ReadCatalogueValue(const Services& services, std::string_view element,
                               std::string_view path) {
  return ValueOf(LoadCatalogue(services, path).get(), element);
}

void ReadCatalogue(const Services& services, ManualCatalogue& catalogue) {
  catalogue.available.fill(0);
  catalogue.pdfNamed.fill(0);
  catalogue.fileFound.fill(0);
  catalogue.availableKeys.clear();
  // A name from outside that could climb out of the manual base is no product.
  if (!IsAcceptableKeyName(catalogue.productFolder))
    return;

  const std::string root = GetManualRoot(services, catalogue.productFolder);
  for (std::size_t i = 0; i < kCategoryCount; ++i) {
    const std::string_view key = kCategories[i].key;
    const std::string folder = CategoryFolderPath(root, key, catalogue.languageCode);
    const std::string path = folder + "MANUINFO.XML";
    if (!FileExists(services, path))
      continue;
    // One parse answers all three questions.
    const std::unique_ptr<XmlDocument> document = LoadCatalogue(services, path);
    if (IsComplete(document.get())) {
      catalogue.available[i] = 1;
      catalogue.availableKeys.emplace_back(key);
    }
    const std::string fileName = ValueOf(document.get(), "FileName");
    if (fileName.find(".pdf") != std::string::npos) {
      catalogue.pdfNamed[i] = 1;
    }
    if (FileExists(services, folder + fileName)) {
      catalogue.fileFound[i] = 1;
    }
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
  // Every catalogue lies below the root: one lookup of it spares ten of
  // missing catalogues. The root is looked up with its separator, as a
  // folder on the way to them is.
  if (baseListing != nullptr && !baseListing->MayHold(productFolder))
    return false;
  const std::string root = ManualRootBelow(manualBase, productFolder);
  if (baseListing == nullptr && !FolderExists(services, root))
    return false;
  for (const ManualCategory& category : kCategories) {
    const std::string path = CataloguePath(root, category.key, languageCode);
    if (FileExists(services, path) && IsCompleteCatalogue(services, path))
      return true;
  }
  return false;
}

std::string GetCategoryDescription(const Services& services, std::string_view productFolder,
                                   std::string_view languageCode, int textNumber,
                                   const std::vector<std::string>& localizedTexts) {
  // The category whose description the number is; the first of the two that
  // share text 10 is "useg".
  std::string_view key;
  for (const ManualCategory& category : kCategories) {
    if (category.descriptionText == textNumber) {
      key = category.key;
      break;
    }
  }
  std::string description;
  if (!key.empty() && IsAcceptableKeyName(productFolder)) {
    const std::string root = GetManualRoot(services, productFolder);
    if (textNumber == 10 && !FolderExists(services, root + "useg"))
      key = "cp_useg";
    description = ReadCatalogueValue(services, "ManualExp", CataloguePath(root, key, languageCode));
  }
  if (description.empty() && textNumber >= 0 &&
      static_cast<std::size_t>(textNumber) < localizedTexts.size()) {
    description = localizedTexts[static_cast<std::size_t>(textNumber)];
  }
  return description;
}

}  // namespace orlix
