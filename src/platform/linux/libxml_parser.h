#pragma once

#include "platform/xml_document.h"

namespace orlix {

// libxml2 behind the core's document interface: no network, no external
// entities or DTD loading, no validation; internal entities are expanded in
// text; declared encodings and UTF-16 with a byte order mark are decoded.
class LibxmlParser final : public XmlParser {
 public:
  LibxmlParser();
  using XmlParser::Load;
  [[nodiscard]] std::unique_ptr<XmlDocument> Load(std::string_view path,
                                                  std::size_t maxBytes) const override;
};

}  // namespace orlix
