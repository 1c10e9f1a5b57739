// orlix_make_demo <sysroot>: writes a whole demo machine below <sysroot>, as
// a maker's installers would leave it, for the launcher to run on with
// ORLIX_SYSROOT=<sysroot>: three registered products with their manual trees
// and small real PDF manuals, the launcher's texts as its packages install
// them, the version files and a product log. The XP-100/200 Series has its
// manuals in every language of the launcher, so its window shows in each;
// the other two only in the demo's five. The program itself is not written here;
// `cmake --install <build> --prefix <sysroot>/opt` puts it in its folder.
//
// Running it again rewrites the same files with the same bytes. It never
// writes outside <sysroot>: a symbolic link below it on the way to a file
// stops the tool before anything is written through it.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "catalogue/language.h"
#include "demo_texts.h"
#include "minimal_pdf.h"

namespace orlix::demo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramFolder = "opt/Orlix Software/Orlix Manual/Launcher";
constexpr std::string_view kManualBase = "opt/Orlix Software/Orlix Manual";
constexpr std::string_view kStore = "etc/opt/ORLIX/ORLIX Manual Launcher";
constexpr std::string_view kDataFolder = "var/opt/ORLIX/ORLIX Manual Launcher";

// The product the launcher shows first: the one whose display form differs
// from its key name.
constexpr std::string_view kRememberedProduct = "XP-100__200 Series";

// Which languages a manual has a catalogue in: every one of the launcher's
// list, the demo's five, or English, French and German.
enum class Languages { Launcher, Demo, European };
constexpr std::array<std::string_view, 3> kEuropean = {"EN", "FR", "DE"};
enum class ManualFile { Present, Missing };

struct Manual {
  std::string_view category;
  std::string_view manualType;
  int titleText;  // the English title names the manual in its PDF
  Languages languages = Languages::Demo;
  ManualFile file = ManualFile::Present;
  // The catalogue's ManualExp in the demo's languages; the others carry none.
  const Translations* description = nullptr;
};

// Makers ship version files in either form; the launcher reads both.
enum class Encoding { Ascii, Utf16 };

struct Product {
  std::string_view keyName;
  std::string_view deviceId;  // the display form of the key name
  std::string_view filePrefix;
  std::span<const Manual> manuals;
  std::string_view versionFile = {};  // empty: the product ships none
  Encoding versionEncoding = Encoding::Ascii;
};

constexpr std::array kXpManuals = {
    Manual{"opeg", "OG", 5, Languages::Launcher},
    Manual{"useg", "UG", 6, Languages::Launcher, ManualFile::Present, &kXpUserGuideDescription},
    Manual{"netg", "NG", 7, Languages::Launcher},
    Manual{"admg", "AG", 8, Languages::Launcher},
    // Only on the maker's server: the launcher falls back to its address.
    Manual{"cp_online", "OL", 17, Languages::Launcher, ManualFile::Missing},
};
// One category: alone on a machine, its manual would open without a window.
constexpr std::array kScanMateManuals = {
    Manual{"useg", "UG", 6},
};
constexpr std::array kPxManuals = {
    Manual{"opeg", "OG", 5},
    // The catalogue names a file the installation lacks.
    Manual{"useg", "UG", 6, Languages::Demo, ManualFile::Missing},
    Manual{"cp_ginfo", "GI", 19, Languages::European},
};

constexpr std::string_view kXpVersion = "[Version]\r\nDriverVer=04/01/2025,2.10.00\r\n";
constexpr std::string_view kPxVersion =
    "; ORLIX PX-3000 manuals\r\n[Version]\r\nDriverVer=11/20/2024,1.02.00\r\n";

constexpr std::array kProducts = {
    Product{"XP-100__200 Series", "XP-100/200 Series", "XP100", kXpManuals, kXpVersion,
            Encoding::Utf16},
    Product{"ScanMate S1", "ScanMate S1", "SM1", kScanMateManuals},
    Product{"PX-3000", "PX-3000", "PX3000", kPxManuals, kPxVersion},
};

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Utf16LeWithMark(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Writes below one root and refuses to pass through a link on the way.
class Tree {
 public:
  explicit Tree(fs::path root) : root_(std::move(root)) {}

  [[nodiscard]] bool Folder(const fs::path& relative,
                            std::optional<fs::perms> mode = std::nullopt) {
    if (!Unlinked(relative))
      return false;
    std::error_code error;
    fs::create_directories(root_ / relative, error);
    if (error || !fs::is_directory(root_ / relative))
      return Fail(relative, "can't create the folder");
    if (mode) {
      fs::permissions(root_ / relative, *mode, error);
      if (error)
        return Fail(relative, "can't set the folder's mode");
    }
    return true;
  }

  [[nodiscard]] bool File(const fs::path& relative, std::string_view bytes,
                          std::optional<fs::perms> mode = std::nullopt) {
    if (!Folder(relative.parent_path()) || !Unlinked(relative))
      return false;
    {
      std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.good())
        return Fail(relative, "can't write the file");
    }
    if (mode) {
      std::error_code error;
      fs::permissions(root_ / relative, *mode, error);
      if (error)
        return Fail(relative, "can't set the file's mode");
    }
    return true;
  }

  [[nodiscard]] bool Absent(const fs::path& relative) {
    if (!Unlinked(relative.parent_path()))
      return false;
    std::error_code error;
    fs::remove(root_ / relative, error);
    return !error || Fail(relative, "can't remove the file");
  }

 private:
  bool Unlinked(const fs::path& relative) {
    fs::path walked = root_;
    for (const fs::path& part : relative) {
      walked /= part;
      std::error_code error;
      if (fs::is_symlink(fs::symlink_status(walked, error)))
        return Fail(walked.lexically_relative(root_), "is a symbolic link");
    }
    return true;
  }

  bool Fail(const fs::path& relative, std::string_view what) {
    std::cerr << "orlix_make_demo: " << (root_ / relative).string() << ": " << what << '\n';
    return false;
  }

  fs::path root_;
};

std::span<const std::string_view> CodesOf(Languages languages) {
  switch (languages) {
    case Languages::Launcher:
      return kLanguageList;
    case Languages::Demo:
      return kLanguages;
    case Languages::European:
      return kEuropean;
  }
  return {};
}

// The catalogue's own description in one language, when it has one there.
std::optional<std::string_view> DescriptionIn(const Manual& manual, std::string_view code) {
  if (manual.description == nullptr)
    return std::nullopt;
  const auto found = std::find(kLanguages.begin(), kLanguages.end(), code);
  if (found == kLanguages.end())
    return std::nullopt;
  return (*manual.description)[static_cast<std::size_t>(found - kLanguages.begin())];
}

std::string CatalogueXml(const Product& product, const Manual& manual, std::string_view code,
                         const std::string& fileName) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ManualInfo>\n";
  const auto element = [&xml](std::string_view name, std::string_view value) {
    xml += "  <" + std::string(name) + ">" + XmlEscaped(value) + "</" + std::string(name) + ">\n";
  };
  element("DeviceID", product.deviceId);
  element("DriverName", "ORLIX " + std::string(product.deviceId));
  element("ManualType", manual.manualType);
  element("Language", code);
  element("FileName", fileName);
  if (const std::optional<std::string_view> description = DescriptionIn(manual, code))
    element("ManualExp", *description);
  xml += "</ManualInfo>\n";
  return xml;
}

bool WriteProduct(Tree& tree, const Product& product) {
  if (!tree.Folder(fs::path(kStore) / product.keyName))
    return false;
  const fs::path root = fs::path(kManualBase) / product.keyName;
  for (const Manual& manual : product.manuals) {
    for (const std::string_view code : CodesOf(manual.languages)) {
      const fs::path folder = root / manual.category / code;
      const std::string fileName = std::string(product.filePrefix) + "_" +
                                   std::string(manual.manualType) + "_" + std::string(code) +
                                   ".pdf";
      if (!tree.File(folder / "MANUINFO.XML", CatalogueXml(product, manual, code, fileName)))
        return false;
      const std::string_view title = kLauncherTexts[static_cast<std::size_t>(manual.titleText)][0];
      const bool written =
          manual.file == ManualFile::Present
              ? tree.File(folder / fileName,
                          MinimalPdf(std::string(product.deviceId) + ": " + std::string(title),
                                     "Language " + std::string(code) + ", category " +
                                         std::string(manual.category) +
                                         ". A demo manual of the ORLIX manual launcher."))
              : tree.Absent(folder / fileName);
      if (!written)
        return false;
    }
  }
  if (product.versionFile.empty())
    return true;
  const std::string bytes = product.versionEncoding == Encoding::Utf16
                                ? Utf16LeWithMark(product.versionFile)
                                : std::string(product.versionFile);
  return tree.File(root / "VERINFO.OSI", bytes);
}

// The launcher's own texts, as its packages install them: the demo's
// languages in the demo's words, and every other language of the launcher.
std::optional<std::string> ShippedTexts() {
  std::ifstream in(ORLIX_SHIPPED_TEXTS, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (!in.is_open() || bytes.empty())
    return std::nullopt;
  return bytes;
}

bool WriteMachine(Tree& tree) {
  for (const Product& product : kProducts) {
    if (!WriteProduct(tree, product))
      return false;
  }
  const fs::path program(kProgramFolder);
  const std::optional<std::string> texts = ShippedTexts();
  if (!texts) {
    std::cerr << "orlix_make_demo: " << ORLIX_SHIPPED_TEXTS << ": can't read the texts\n";
    return false;
  }
  if (!tree.File(program / "LOCALIZE.XML", *texts))
    return false;
  // UTF-8 with a signature, the form the launcher converts before reading.
  const std::string launcherVersion =
      "\xEF\xBB\xBF[Version]\r\nProvider=ORLIX\r\nDriverVer=05/15/2025," ORLIX_DEMO_VERSION "\r\n";
  if (!tree.File(program / "VERINFO.OSI", launcherVersion))
    return false;

  // As a packager leaves it: every local user may write the product log.
  constexpr fs::perms kShared = fs::perms::all | fs::perms::sticky_bit;
  constexpr fs::perms kEveryoneWrites = fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::group_write |
                                        fs::perms::others_read | fs::perms::others_write;
  return tree.Folder(kDataFolder, kShared) &&
         tree.File(fs::path(kDataFolder) / "MODELLOG.TXT", kRememberedProduct, kEveryoneWrites);
}

}  // namespace

}  // namespace orlix::demo

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]).empty()) {
    std::cerr << "usage: orlix_make_demo <sysroot>\n";
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error || !std::filesystem::is_directory(root)) {
    std::cerr << "orlix_make_demo: " << root.string() << ": can't create the folder\n";
    return 1;
  }
  orlix::demo::Tree tree(root);
  return orlix::demo::WriteMachine(tree) ? 0 : 1;
}
