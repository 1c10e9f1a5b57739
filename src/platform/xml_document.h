#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlix {

// An element of a loaded document. It lives as long as its document.
class XmlElement {
 public:
  virtual ~XmlElement() = default;

  // The first element below this one (at any depth, in document order, the
  // content of internal entities in place of their references) whose name
  // equals `name` exactly; null when there is none.
  [[nodiscard]] virtual const XmlElement* FirstDescendant(std::string_view name) const = 0;

  // FirstDescendant of each name, in the order of `names`. A reader may find
  // them all in one walk; this one searches once per name.
  [[nodiscard]] virtual std::vector<const XmlElement*> FirstDescendants(
      std::span<const std::string_view> names) const {
    std::vector<const XmlElement*> found;
    found.reserve(names.size());
    for (const std::string_view name : names)
      found.push_back(FirstDescendant(name));
    return found;
  }

  // The character data of the element and everything inside it, as the
  // Windows DOM gives it: the white space around it trimmed, except where
  // xml:space="preserve" applies or it lies in a CDATA section.
  [[nodiscard]] virtual std::string Text() const = 0;
};

class XmlDocument {
 public:
  virtual ~XmlDocument() = default;
  [[nodiscard]] virtual const XmlElement& Root() const = 0;
};

// Loads documents from files without validation, network access or external
// entities; internal entities are expanded.
class XmlParser {
 public:
  virtual ~XmlParser() = default;

  // Null when the file can't be read, holds more than `maxBytes` bytes or
  // isn't a well-formed document. A larger file is refused before parsing,
  // having read no more than maxBytes + 1 of its bytes.
  [[nodiscard]] virtual std::unique_ptr<XmlDocument> Load(std::string_view path,
                                                          std::size_t maxBytes) const = 0;

  // A file of any size.
  [[nodiscard]] std::unique_ptr<XmlDocument> Load(std::string_view path) const {
    return Load(path, std::numeric_limits<std::size_t>::max());
  }
};

}  // namespace orlix
