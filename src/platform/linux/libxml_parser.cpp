#include "platform/linux/libxml_parser.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <deque>
#include <mutex>
#include <string>

#include "common/text.h"
#include "platform/linux/linux_file_system.h"

namespace orlix {

namespace {

// Belt and braces: even a parser option added later by mistake must not
// make the library read another file or the network.
xmlParserInputPtr RefuseExternalEntity(const char* /*url*/, const char* /*id*/,
                                       xmlParserCtxtPtr /*context*/) {
  return nullptr;
}

void IgnoreMessage(void* /*context*/, const char* /*format*/, ...) {}

void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
  });
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

struct XmlCharFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

// The name as a document writes it, prefix included.
bool NameEquals(const xmlNode* node, std::string_view name) {
  const std::string_view local(reinterpret_cast<const char*>(node->name));
  if (node->ns == nullptr || node->ns->prefix == nullptr)
    return local == name;
  const std::string_view prefix(reinterpret_cast<const char*>(node->ns->prefix));
  return name.size() == prefix.size() + 1 + local.size() &&
         name.substr(0, prefix.size()) == prefix && name[prefix.size()] == ':' &&
         name.substr(prefix.size() + 1) == local;
}

class LibxmlDocument;

class LibxmlElement final : public XmlElement {
 public:
  LibxmlElement(const LibxmlDocument& document, xmlNode* node) : document_(document), node_(node) {}
  [[nodiscard]] const XmlElement* FirstDescendant(std::string_view name) const override;
  [[nodiscard]] std::string Text() const override {
    const std::unique_ptr<xmlChar, XmlCharFree> content(xmlNodeGetContent(node_));
    if (!content)
      return {};
    return std::string(TrimAsciiWhitespace(reinterpret_cast<const char*>(content.get())));
  }

 private:
  const LibxmlDocument& document_;
  xmlNode* node_;
};

class LibxmlDocument final : public XmlDocument {
 public:
  explicit LibxmlDocument(std::unique_ptr<xmlDoc, DocFree> doc)
      : doc_(std::move(doc)), root_(*this, xmlDocGetRootElement(doc_.get())) {}
  [[nodiscard]] const XmlElement& Root() const override { return root_; }

  const XmlElement* Wrap(xmlNode* node) const { return &elements_.emplace_back(*this, node); }

 private:
  std::unique_ptr<xmlDoc, DocFree> doc_;
  LibxmlElement root_;
  // Handles given out so far; a deque keeps their addresses stable.
  mutable std::deque<LibxmlElement> elements_;
};

const XmlElement* LibxmlElement::FirstDescendant(std::string_view name) const {
  // Document order without recursion, so deep nesting can't exhaust the stack.
  // Entity references are not entered: their elements belong to the DTD.
  xmlNode* node = node_->children;
  while (node != nullptr) {
    if (node->type == XML_ELEMENT_NODE) {
      if (NameEquals(node, name))
        return document_.Wrap(node);
      if (node->children != nullptr) {
        node = node->children;
        continue;
      }
    }
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == node_)
        return nullptr;
    }
    if (node != nullptr)
      node = node->next;
  }
  return nullptr;
}

}  // namespace

LibxmlParser::LibxmlParser() {
  InitialiseLibrary();
}

std::unique_ptr<XmlDocument> LibxmlParser::Load(std::string_view path) const {
  if (path.empty())
    return nullptr;
  const UniqueFd fd = OpenRegularForReading(ResolvePathIgnoringCase(path), Links::Follow);
  if (!fd.valid())
    return nullptr;
  // Never XML_PARSE_NOENT (it reads file entities) nor XML_PARSE_HUGE (it lets
  // an expansion bomb run).
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, DocFree> doc(xmlReadFd(fd.get(), nullptr, nullptr, kOptions));
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr)
    return nullptr;
  return std::make_unique<LibxmlDocument>(std::move(doc));
}

}  // namespace orlix
