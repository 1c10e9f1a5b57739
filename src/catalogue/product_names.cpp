/*
 * Checks and rewrites product names as plain text; the conversions accept any input and never
 * fail.
 */
#include "catalogue/product_names.h"

#include "common/text.h"
#include "platform/paths.h"

namespace orlix {

bool IsAcceptableKeyName(std::string_view keyName) {
  if (keyName == "." || keyName == "..")
    return false;
  // Windows takes '/' as a separator too.
  for (const char c : keyName) {
    if (c == '\0' || kNativePaths.IsSeparator(c))
      return false;
  }
  return true;
}

std::string DisplayForm(std::string_view keyName) {
  return ReplaceAll(keyName, "__", "/");
}

std::string KeyNameForm(std::string_view displayName) {
  return ReplaceAll(displayName, "/", "__");
}

// The three replacements run in turn on the whole text, so "A B/C" becomes "a b/c", "a_b/c" and
// then "a_b__c".
std::string UrlForm(std::string_view text) {
  return ReplaceAll(ReplaceAll(ToLowerAscii(text), " ", "_"), "/", "__");
}

}  // namespace orlix
