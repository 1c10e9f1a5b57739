// The installed products as the startup meets them, on a machine the input
// lays out: the store's folders and their catalogues, one catalogue and one
// manual file of any bytes, a DRV value and the product log. Then the listing,
// the product shown, its catalogue, the online address and the log write, as
// the launcher runs them. Every file lies below the fuzzing machine and goes
// before the next input.
//
// Framing (FuzzedDataProvider): the strings from the front, in this order:
// each store entry's name, the DRV value, the manual file's name, the log's
// bytes, then the catalogue as all that is left; the numbers from the back.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/categories.h"
#include "catalogue/folders.h"
#include "catalogue/product_names.h"
#include "common/text.h"
#include "fuzz_machine.h"
#include "opening/online_address.h"
#include "startup/products.h"

namespace {

namespace fs = std::filesystem;
using orlix::fuzz::FuzzMachine;

constexpr std::array<const char*, 3> kLanguages = {"EN", "en", "JA"};
constexpr std::size_t kMaxStoreEntries = 4;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxLogBytes = 512;

constexpr std::string_view kCompleteCatalogue =
    "<ManualInfo><DeviceID>XP-100</DeviceID><DriverName>XP</DriverName>"
    "<ManualType>OG</ManualType><Language>EN</Language><FileName>*.pdf</FileName></ManualInfo>";

enum class LogKind { Absent, File, OtherCase, Folder, Link, Last = Link };

// Folder names must be creatable; the product log and DRV keep the raw bytes.
std::string SafeFolderName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\0')
      c = '_';
  }
  if (name.empty() || name == "." || name == "..")
    name.insert(0, "_");
  return name;
}

std::string SwapAsciiCase(std::string_view text) {
  const std::string upper = orlix::ToUpperAscii(text);
  return upper == text ? orlix::ToLowerAscii(text) : upper;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RemoveEntriesBut(const std::string& folder, std::string_view kept) {
  std::error_code ignored;
  std::vector<fs::path> doomed;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.path().filename() != kept)
      doomed.push_back(entry.path());
  }
  for (const fs::path& path : doomed)
    fs::remove_all(path, ignored);
}

// Everything an earlier input laid out goes; the program stays.
void ClearMachine(const FuzzMachine& machine) {
  RemoveEntriesBut(machine.ManualBase(), "Launcher");
  RemoveEntriesBut(machine.ProgramFolder(), "orlix-manuals");
  RemoveEntriesBut(machine.ProductStoreFolder(), {});
  RemoveEntriesBut(machine.CommonDataFolder(), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzMachine& machine = FuzzMachine::Get();
  const orlix::Services& services = machine.services();
  ClearMachine(machine);
  FuzzedDataProvider input(data, size);
  std::error_code ignored;

  const std::string language =
      kLanguages[input.ConsumeIntegralInRange<std::size_t>(0, kLanguages.size() - 1)];
  const auto anyCategory = [&input]() -> const orlix::ManualCategory& {
    return orlix::kCategories[input.ConsumeIntegralInRange<std::size_t>(0,
                                                                        orlix::kCategoryCount - 1)];
  };

  // Each entry is a folder or a plain file, with or without a complete
  // catalogue in a product folder of its name, as written or in the other case.
  std::vector<std::string> storeNames(
      input.ConsumeIntegralInRange<std::size_t>(0, kMaxStoreEntries));
  for (std::string& name : storeNames) {
    name = SafeFolderName(input.ConsumeRandomLengthString(kMaxNameBytes));
    const auto flags = input.ConsumeIntegral<std::uint8_t>();
    const std::string_view key = anyCategory().key;
    const std::string entry = machine.ProductStoreFolder() + "/" + name;
    if ((flags & 1) != 0)
      static_cast<void>(orlix::fuzz::WriteBytes(entry, ""));
    else
      fs::create_directory(entry, ignored);
    if ((flags & 2) != 0) {
      const std::string folder = (flags & 4) != 0 ? SwapAsciiCase(name) : name;
      static_cast<void>(orlix::fuzz::WriteBytes(machine.ManualBase() + "/" + folder + "/" +
                                                    std::string(key) + "/" + language +
                                                    "/MANUINFO.XML",
                                                kCompleteCatalogue));
    }
  }
  const std::string drv = input.ConsumeRandomLengthString(kMaxNameBytes);

  // The catalogue of any bytes lies with one store entry, or with a product
  // outside the store that DRV names.
  const std::size_t owner = input.ConsumeIntegralInRange<std::size_t>(0, storeNames.size());
  const std::string product = owner < storeNames.size() ? storeNames[owner] : SafeFolderName(drv);
  const orlix::ManualCategory& category = anyCategory();
  const auto catalogueFlags = input.ConsumeIntegral<std::uint8_t>();
  const std::string categoryFolder =
      machine.ManualBase() + "/" + ((catalogueFlags & 1) != 0 ? SwapAsciiCase(product) : product) +
      "/" + ((catalogueFlags & 2) != 0 ? SwapAsciiCase(category.key) : std::string(category.key)) +
      "/" + language + "/";
  const std::string catalogueName = (catalogueFlags & 4) != 0 ? "manuinfo.xml" : "MANUINFO.XML";
  // The key as the caller passes it, which the address compares ignoring case.
  const std::string key =
      (catalogueFlags & 8) != 0 ? SwapAsciiCase(category.key) : std::string(category.key);
  const std::string manualName = SafeFolderName(input.ConsumeRandomLengthString(kMaxNameBytes));

  const auto logKind =
      static_cast<LogKind>(input.ConsumeIntegralInRange<int>(0, static_cast<int>(LogKind::Last)));
  const std::string logBytes = input.ConsumeRandomLengthString(kMaxLogBytes);
  const std::string logFolder = machine.CommonDataFolder() + "/ORLIX/ORLIX Manual Launcher";
  const std::string bait = machine.CommonDataFolder() + "/bait";
  switch (logKind) {
    case LogKind::Absent:
      break;
    case LogKind::File:
      static_cast<void>(orlix::fuzz::WriteBytes(logFolder + "/MODELLOG.TXT", logBytes));
      break;
    case LogKind::OtherCase:
      static_cast<void>(orlix::fuzz::WriteBytes(
          machine.CommonDataFolder() + "/orlix/orlix manual launcher/modellog.txt", logBytes));
      break;
    case LogKind::Folder:
      fs::create_directories(logFolder + "/MODELLOG.TXT", ignored);
      break;
    case LogKind::Link:
      static_cast<void>(orlix::fuzz::WriteBytes(bait, logBytes));
      fs::create_directories(logFolder, ignored);
      fs::create_symlink(bait, logFolder + "/MODELLOG.TXT", ignored);
      break;
  }
  const bool offerChoice = input.ConsumeBool();

  static_cast<void>(orlix::fuzz::WriteBytes(categoryFolder + manualName, ""));
  if (!orlix::fuzz::WriteBytes(categoryFolder + catalogueName,
                               input.ConsumeRemainingBytesAsString()))
    return 0;

  const std::vector<std::string> listed = orlix::EnumerateProducts(services, language);
  for (const std::string& name : listed) {
    // The selection dialog lists the display form and takes the key name back.
    if (!orlix::IsProductRegistered(services, name) ||
        orlix::KeyNameForm(orlix::DisplayForm(name)) != name) {
      __builtin_trap();
    }
    static_cast<void>(orlix::UrlForm(name));
  }

  const std::optional<std::string> remembered = orlix::ReadProductLog(services);
  std::optional<std::string> written;
  if (!listed.empty() && (drv.empty() || orlix::ProductHasManuals(services, drv, language))) {
    orlix::ManualCatalogue catalogue;
    catalogue.languageCode = language;
    if (!drv.empty()) {
      catalogue.productFolder = drv;
      orlix::WriteProductLog(services, drv);
      written = drv;
    } else {
      catalogue.productFolder = listed.front();
      if (remembered && !remembered->empty() && orlix::IsProductRegistered(services, *remembered) &&
          orlix::ProductHasManuals(services, *remembered, language)) {
        catalogue.productFolder = *remembered;
      }
    }
    orlix::ReadCatalogue(services, catalogue);
    static_cast<void>(orlix::SoleAvailableCategory(catalogue));
    if (offerChoice) {
      written = orlix::KeyNameForm(orlix::DisplayForm(listed.back()));
      orlix::WriteProductLog(services, *written);
    }
  }

  const std::string cataloguePath =
      orlix::CataloguePath(orlix::GetManualRoot(services, product), category.key, language);
  static_cast<void>(orlix::BuildOnlineAddress(services, key, cataloguePath));
  static_cast<void>(
      orlix::GetCategoryDescription(services, product, language, category.descriptionText, {}));

  // A log the launcher may rewrite holds the last name written, whatever it
  // held before; one it may not rewrite, and what a link points to, stay.
  const bool rewritable =
      logKind == LogKind::Absent || logKind == LogKind::File || logKind == LogKind::OtherCase;
  if (written && rewritable && written->find('\n') == std::string::npos &&
      orlix::ReadProductLog(services) != written) {
    __builtin_trap();
  }
  if (logKind == LogKind::Link && ReadBytes(bait) != logBytes)
    __builtin_trap();
  return 0;
}
