/*
 * Builds the web address for a manual from its category key and the values in its catalogue file.
 * The key selects one of three address shapes, and the values are read anew for each address. Only
 * the manual redirect adds the client block, which is put together from the locale, the operating
 * system and the program's own name and packed version. The packing splits the version text, pads
 * its parts and reads the joined digits as hexadecimal.
 */
#include "opening/online_address.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/product_names.h"
#include "common/text.h"
#include "platform/machine_folders.h"
#include "platform/system_info.h"
#include "platform/user_locale.h"

namespace orlix {

namespace {

// Compared as whole keys without regard to ASCII case; a key that merely starts with "cp_" doesn't
// match.
constexpr std::array<std::string_view, 5> kDownloadKeys = {"cp_online", "cp_opeg", "cp_ginfo",
                                                           "cp_useg", "cp_netg"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The standard conversion of a number's leading digits in base 10 or 16 (the
// joined version digits never hold an "0x" prefix), saturating at the 32-bit
// signed range.
std::int32_t LeadingNumber(std::string_view text, int base) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  // One above the largest result, so that -2147483648 can still be reached after the sign is
  // applied. Capping at each step also keeps the product well inside long long however many digits
  // follow.
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
  long long value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigitValue(text[i]);
    // Stops at the first character that is no digit in this base, so letters end a decimal number;
    // text without leading digits gives 0.
    if (digit < 0 || digit >= base)
      break;
    value = std::min(value * base + digit, kLimit);
  }
  value = negative ? -value : value;
  value = std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(value);
}

// Parts between separators, with no empty parts.
std::vector<std::string_view> SplitVersion(std::string_view text) {
  // A comma wins over a dot: "1.2,3" splits into "1.2" and "3". Text with neither has no parts, so
  // "7" packs to 0.
  const char separator = text.find(',') != std::string_view::npos   ? ','
                         : text.find('.') != std::string_view::npos ? '.'
                                                                    : '\0';
  std::vector<std::string_view> parts;
  if (separator == '\0')
    return parts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos)
      end = text.size();
    if (end > start)
      parts.push_back(text.substr(start, end - start));
    // After the last part this lies beyond the end of the text, which ends the loop.
    start = end + 1;
  }
  return parts;
}

std::string Hex(std::uint32_t value, int width) {
  char buffer[16];
  // The width is a minimum: shorter values get leading zeros, longer ones keep all their digits.
  // The widths passed here, 1 and 8, fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%0*X", width, value);
  return buffer;
}

}  // namespace

std::string ProgramBaseName(std::string_view path, const PathRules& rules) {
  std::string_view name = rules.FileName(path);
  // Only the last dot counts: "tool.v2.exe" becomes "tool.v2". A name without a dot stays whole.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos)
    name = name.substr(0, dot);
  return std::string(name);
}

std::int32_t PackFileVersion(std::string_view versionText) {
  std::string joined;
  const std::vector<std::string_view> parts = SplitVersion(versionText);
  for (std::size_t i = 0; i < parts.size() && i < 4; ++i) {
    char piece[16];
    // Reading the part as a number drops leading blanks, as in "1, 2, 3, 4", and whatever follows
    // the digits. A part above 99 takes more than two places and shifts the earlier ones up.
    std::snprintf(piece, sizeof piece, "%02d", LeadingNumber(parts[i], 10));
    joined += piece;
  }
  return LeadingNumber(joined, 16);
}

std::int32_t GetFileVersionNumber(const Services& services, const std::string& programFile) {
  return PackFileVersion(services.system.FileVersionText(programFile));
}

std::string BuildClientParameters(const Services& services) {
  const std::string programFile = services.folders.ProgramFile();
  const OperatingSystemVersion os = services.system.OperatingSystem();
  // Keeps the low 16 bits, the language identifier, and drops the sort order above them:
  // 0x00000409 is sent as 409.
  const auto languageId = static_cast<std::uint32_t>(services.locale.DefaultLcid() & 0xFFFFu);
  const auto nation = static_cast<std::uint32_t>(services.locale.GeoNation());
  const auto version = static_cast<std::uint32_t>(GetFileVersionNumber(services, programFile));
  return "&LGW=0x" + Hex(languageId, 1) + "&CNW=0x" + Hex(nation, 1) + "&OSV=" + os.family +
         std::to_string(os.wordWidth) + "_" + std::to_string(os.major) + "." +
         std::to_string(os.minor) + "&EXE=" + ProgramBaseName(programFile) +
         "&VER=" + Hex(version, 8);
}

std::string BuildOnlineAddress(const Services& services, std::string_view key,
                               std::string_view cataloguePath) {
  const auto value = [&](std::string_view element) {
    return ReadCatalogueValue(services, element, cataloguePath);
  };
  const auto urlValue = [&](std::string_view element) { return UrlForm(value(element)); };

  // Language and market name go out as the catalogue holds them here; the two other address shapes
  // pass their values through UrlForm.
  if (EqualsIgnoringAsciiCase(key, "navg")) {
    return "http://" + services.system.RedirectorHost() +
           "/qmt_pubs/redirect3.php?LG2=" + value("Language") +
           "&OSC=WS&MKN=" + value("MarketName") + "&PINF=support";
  }
  for (std::string_view downloadKey : kDownloadKeys) {
    if (EqualsIgnoringAsciiCase(key, downloadKey)) {
      return "http://" + services.system.DownloadHost() + "/qmt_cp_pubs/" + urlValue("DeviceID") +
             "/" + urlValue("ManualType") + "/" + urlValue("Language") + "/" + urlValue("FileName");
    }
  }
  // Unknown keys end up here too, so every key gets an address.
  return "http://" + services.system.RedirectorHost() +
         "/qmt_pubs/redirect2.php?model=" + urlValue("DeviceID") +
         "&type=" + urlValue("ManualType") + "&lang=" + urlValue("Language") +
         "&filename=" + urlValue("FileName") + BuildClientParameters(services);
}

}  // namespace orlix
