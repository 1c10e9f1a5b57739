#pragma once

#include <string>
#include <string_view>

// The forms in which a product name is written: the key name (the store's
// subkey and the product's folder), the display form and the URL form.
namespace orlix {

// Names from outside (the DRV switch, the product log) are key names, and a
// key name never holds a separator: one with "/" or NUL, or "." or "..", is
// no product and has no manuals.
[[nodiscard]] bool IsAcceptableKeyName(std::string_view keyName);

// "__" becomes "/".
[[nodiscard]] std::string DisplayForm(std::string_view keyName);
// "/" becomes "__".
[[nodiscard]] std::string KeyNameForm(std::string_view displayName);
// ASCII letters lowered, then " " becomes "_", then "/" becomes "__".
[[nodiscard]] std::string UrlForm(std::string_view text);

}  // namespace orlix
