#include "catalogue/product_names.h"

#include "common/text.h"
#include "platform/paths.h"

namespace orlix {

bool IsAcceptableKeyName(std::string_view keyName) {
  return keyName != "." && keyName != ".." && keyName.find(kPathSeparator) == std::string::npos &&
         keyName.find('\0') == std::string::npos;
}

std::string DisplayForm(std::string_view keyName) {
  return ReplaceAll(keyName, "__", "/");
}

std::string KeyNameForm(std::string_view displayName) {
  return ReplaceAll(displayName, "/", "__");
}

std::string UrlForm(std::string_view text) {
  return ReplaceAll(ReplaceAll(ToLowerAscii(text), " ", "_"), "/", "__");
}

}  // namespace orlix
