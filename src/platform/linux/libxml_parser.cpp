#include "platform/linux/libxml_parser.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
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

struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Setting up a parser costs about as much as parsing a small catalogue, and
// the product listing parses one per product: each thread keeps one. Its
// documents share its dictionary, so they stay on that thread.
xmlParserCtxt* ThreadContext() {
  thread_local const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  return context.get();
}

struct XmlCharFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

// The name as a document writes it, prefix included; `storage` holds it
// where it has a prefix.
std::string_view QualifiedName(const xmlNode* node, std::string& storage) {
  const char* local = reinterpret_cast<const char*>(node->name);
  if (node->ns == nullptr || node->ns->prefix == nullptr)
    return local;
  storage.assign(reinterpret_cast<const char*>(node->ns->prefix));
  storage.push_back(':');
  storage.append(local);
  return storage;
}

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

// The parser checks nesting far below this; a damaged tree must still not
// make a walk run on.
constexpr std::size_t kMaxEntityNesting = 64;
// The parser checks each reference on its own, so a small file can refer to a
// large entity many thousands of times. Past this many nodes and characters
// met inside expansions, a walk gives up, as the parser does with a bomb.
constexpr std::size_t kExpansionBudget = std::size_t{16} << 20;

// The nodes below `top` in document order, each reference to an internal
// entity of the document's own DTD replaced by the entity's content, as a DOM
// that expands entities shows them. The parser keeps one copy of the content,
// owned by the declaration, for all references; the walk remembers the
// references it went through to come back out. No recursion, so deep nesting
// can't exhaust the stack.
class ExpandedWalk {
 public:
  explicit ExpandedWalk(const xmlNode* top) : top_(top) { node_ = FirstChild(top); }

  [[nodiscard]] const xmlNode* node() const { return node_; }

  // True once the walk stopped early because the expansions grew too large.
  [[nodiscard]] bool exhausted() const { return exhausted_; }

  // How many elements the walk has come out of: an end tag between two
  // pieces of text ends a run of character data, a way out of an entity's
  // content does not.
  [[nodiscard]] std::size_t endTags() const { return endTags_; }

  // Counts `units` of work done inside an expansion against the budget.
  void Spend(std::size_t units) {
    if (references_.empty())
      return;
    spent_ += units;
    if (spent_ > kExpansionBudget) {
      exhausted_ = true;
      node_ = nullptr;
    }
  }

  void Next() {
    Spend(1);
    if (node_ == nullptr)
      return;
    // Elements first: entity references are rare.
    const xmlNode* child = node_->type == XML_ELEMENT_NODE ? node_->children : FirstChild(node_);
    if (child != nullptr) {
      node_ = child;
      return;
    }
    while (node_ != top_) {
      if (node_->next != nullptr) {
        node_ = node_->next;
        return;
      }
      const xmlNode* parent = node_->parent;
      if (parent != nullptr && parent->type == XML_ENTITY_DECL) {
        if (references_.empty() || references_.back()->children != parent)
          break;
        parent = references_.back();
        references_.pop_back();
      } else {
        ++endTags_;
      }
      if (parent == nullptr)
        break;
      node_ = parent;
    }
    node_ = nullptr;
  }

  // Whether the current node is in the scope of xml:space="preserve", as far
  // as the walk has seen; `atTop` is the answer for the top itself.
  [[nodiscard]] bool PreservesSpace(bool atTop) const {
    std::size_t reference = references_.size();
    for (const xmlNode* at = node_; at != nullptr && at != top_;) {
      if (at->type == XML_ELEMENT_NODE) {
        if (const std::optional<bool> own = OwnSpacePreserve(at))
          return *own;
      }
      const xmlNode* parent = at->parent;
      if (parent != nullptr && parent->type == XML_ENTITY_DECL)
        parent = reference > 0 ? references_[--reference] : nullptr;
      at = parent;
    }
    return atTop;
  }

  // The element's own xml:space, when it has one that counts.
  [[nodiscard]] static std::optional<bool> OwnSpacePreserve(const xmlNode* element) {
    const std::unique_ptr<xmlChar, XmlCharFree> space(
        xmlGetNsProp(element, reinterpret_cast<const xmlChar*>("space"), XML_XML_NAMESPACE));
    if (!space)
      return std::nullopt;
    const std::string_view value(reinterpret_cast<const char*>(space.get()));
    if (value == "preserve")
      return true;
    if (value == "default")
      return false;
    return std::nullopt;
  }

 private:
  const xmlNode* FirstChild(const xmlNode* node) {
    if (node->type == XML_ELEMENT_NODE)
      return node->children;
    if (node->type != XML_ENTITY_REF_NODE)
      return nullptr;
    // Only what the document itself declares is entered; external entities
    // are never loaded and stay empty.
    const auto* entity = reinterpret_cast<const xmlEntity*>(node->children);
    if (entity == nullptr || entity->type != XML_ENTITY_DECL ||
        entity->etype != XML_INTERNAL_GENERAL_ENTITY || entity->children == nullptr ||
        references_.size() >= kMaxEntityNesting) {
      return nullptr;
    }
    references_.push_back(node);
    return entity->children;
  }

  const xmlNode* top_;
  const xmlNode* node_ = nullptr;
  std::vector<const xmlNode*> references_;
  std::size_t spent_ = 0;
  std::size_t endTags_ = 0;
  bool exhausted_ = false;
};

// Whether a run of character data below the root, entities' content in
// place, is longer than the launcher takes. Within the walk's budget only,
// as every other reading of the document.
bool HasTextPastLimit(const xmlNode* root) {
  std::size_t run = 0;
  std::size_t endTags = 0;
  for (ExpandedWalk walk(root); walk.node() != nullptr; walk.Next()) {
    const xmlNode* node = walk.node();
    if (node->type == XML_ENTITY_REF_NODE)
      continue;
    if (node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE) {
      run = 0;
      continue;
    }
    const std::size_t length =
        node->content == nullptr ? 0 : std::strlen(reinterpret_cast<const char*>(node->content));
    // A CDATA section is a run of its own, as for the parser.
    if (node->type == XML_CDATA_SECTION_NODE || walk.endTags() != endTags)
      run = 0;
    endTags = walk.endTags();
    run += length;
    if (run > kMaxXmlTextBytes)
      return true;
    if (node->type == XML_CDATA_SECTION_NODE)
      run = 0;
    walk.Spend(length);
  }
  return false;
}

bool IsXmlBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position of the piece's first character that is no blank, or its size.
std::size_t FirstNonBlank(std::string_view piece) {
  std::size_t at = 0;
  while (at < piece.size() && IsXmlBlank(piece[at]))
    ++at;
  return at;
}

// The same from the end, for a piece that is not all blanks.
std::size_t LastNonBlank(std::string_view piece) {
  std::size_t at = piece.size() - 1;
  while (IsXmlBlank(piece[at]))
    --at;
  return at;
}

class LibxmlDocument;

class LibxmlElement final : public XmlElement {
 public:
  LibxmlElement(const LibxmlDocument& document, const xmlNode* node, bool preservesSpace)
      : document_(document), node_(node), preservesSpace_(preservesSpace) {}
  [[nodiscard]] const XmlElement* FirstDescendant(std::string_view name) const override;
  [[nodiscard]] std::vector<const XmlElement*> FirstDescendants(
      std::span<const std::string_view> names) const override;

  // As the DOM's text: the white space of text nodes around the whole is
  // dropped unless xml:space keeps it; CDATA sections are kept whole.
  [[nodiscard]] std::string Text() const override {
    std::string text;
    std::size_t keptBegin = std::string::npos;
    std::size_t keptEnd = 0;
    ExpandedWalk walk(node_);
    for (; walk.node() != nullptr; walk.Next()) {
      const xmlNode* node = walk.node();
      if ((node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE) ||
          node->content == nullptr) {
        continue;
      }
      const std::string_view piece(reinterpret_cast<const char*>(node->content));
      walk.Spend(piece.size());
      if (walk.exhausted())
        break;
      // Only the blanks at either end of a piece can lie outside what is kept.
      const bool whole = node->type == XML_CDATA_SECTION_NODE;
      const std::size_t first = whole ? 0 : FirstNonBlank(piece);
      if (first < piece.size()) {
        keptBegin = std::min(keptBegin, text.size() + first);
        keptEnd = text.size() + (whole ? piece.size() : LastNonBlank(piece) + 1);
      }
      text.append(piece);
    }
    if (walk.exhausted())
      return {};
    if (preservesSpace_)
      return text;
    if (keptBegin == std::string::npos)
      return {};
    // Cut in place: a description may be long.
    text.resize(keptEnd);
    text.erase(0, keptBegin);
    return text;
  }

 private:
  const LibxmlDocument& document_;
  const xmlNode* node_;
  bool preservesSpace_;
};

class LibxmlDocument final : public XmlDocument {
 public:
  explicit LibxmlDocument(std::unique_ptr<xmlDoc, DocFree> doc)
      : doc_(std::move(doc)),
        root_(*this, xmlDocGetRootElement(doc_.get()),
              xmlNodeGetSpacePreserve(xmlDocGetRootElement(doc_.get())) == 1) {}
  [[nodiscard]] const XmlElement& Root() const override { return root_; }

  const XmlElement* Wrap(const xmlNode* node, bool preservesSpace) const {
    return &elements_.emplace_back(*this, node, preservesSpace);
  }

 private:
  std::unique_ptr<xmlDoc, DocFree> doc_;
  LibxmlElement root_;
  // Handles given out so far; a deque keeps their addresses stable.
  mutable std::deque<LibxmlElement> elements_;
};

const XmlElement* LibxmlElement::FirstDescendant(std::string_view name) const {
  for (ExpandedWalk walk(node_); walk.node() != nullptr; walk.Next()) {
    const xmlNode* node = walk.node();
    if (node->type == XML_ELEMENT_NODE && NameEquals(node, name))
      return document_.Wrap(node, walk.PreservesSpace(preservesSpace_));
  }
  return nullptr;
}

// The same walk as FirstDescendant's, so the same answers and the same
// budget, but once for all names.
std::vector<const XmlElement*> LibxmlElement::FirstDescendants(
    std::span<const std::string_view> names) const {
  std::vector<const XmlElement*> found(names.size(), nullptr);
  // Positions into `names`, sorted by name: equal names lie side by side and
  // each element costs one binary search.
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
  const auto byName = [&](std::size_t position, std::string_view name) {
    return names[position] < name;
  };
  // Most elements have a name of a length no name sought has.
  constexpr std::size_t kLengthBits = 64;
  std::uint64_t lengths = 0;
  for (const std::string_view name : names)
    lengths |= name.size() < kLengthBits ? std::uint64_t{1} << name.size() : 0;
  std::size_t missing = names.size();
  std::string storage;
  for (ExpandedWalk walk(node_); missing > 0 && walk.node() != nullptr; walk.Next()) {
    const xmlNode* node = walk.node();
    if (node->type != XML_ELEMENT_NODE)
      continue;
    const std::string_view name = QualifiedName(node, storage);
    if (name.size() < kLengthBits && (lengths >> name.size() & 1) == 0)
      continue;
    auto at = std::lower_bound(order.begin(), order.end(), name, byName);
    if (at == order.end() || names[*at] != name || found[*at] != nullptr)
      continue;
    const XmlElement* element = document_.Wrap(node, walk.PreservesSpace(preservesSpace_));
    for (; at != order.end() && names[*at] == name; ++at) {
      found[*at] = element;
      --missing;
    }
  }
  return found;
}

}  // namespace

LibxmlParser::LibxmlParser() {
  InitialiseLibrary();
}

std::unique_ptr<XmlDocument> LibxmlParser::Load(std::string_view path, std::size_t maxBytes) const {
  // One byte past the limit tells a file that is too large from one that
  // just fits.
  const std::size_t readLimit =
      maxBytes < std::numeric_limits<std::size_t>::max() ? maxBytes + 1 : maxBytes;
  const std::optional<std::string> bytes =
      LinuxFileSystem().ReadFile(path, readLimit, Links::Follow);
  if (!bytes || bytes->size() > maxBytes ||
      bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  // Never XML_PARSE_NOENT (it reads file entities) nor XML_PARSE_HUGE (it lets
  // an expansion bomb run). XML_PARSE_COMPACT keeps short texts inside their
  // nodes: the same content, an allocation fewer for most texts of a document.
  constexpr int kOptions =
      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
  xmlParserCtxt* context = ThreadContext();
  if (context == nullptr)
    return nullptr;
  std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
      context, bytes->data(), static_cast<int>(bytes->size()), nullptr, nullptr, kOptions));
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr)
    return nullptr;
  // At a text past its own limit the parser stops, reports no memory, and
  // still gives the document, cut short there.
  if (context->errNo == XML_ERR_NO_MEMORY || HasTextPastLimit(xmlDocGetRootElement(doc.get())))
    return nullptr;
  return std::make_unique<LibxmlDocument>(std::move(doc));
}

}  // namespace orlix
