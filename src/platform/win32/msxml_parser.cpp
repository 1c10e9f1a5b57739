// The catalogue and text documents through MSXML 3.0 over COM.
//
// Implements: DOMDocument (by its ProgID, version 3.0) asked for
// IXMLDOMDocument2; async, resolveExternals and validateOnParse off, white
// space not preserved; loaded from the bytes of a local file; the first descendant of a name
// among getElementsByTagName("*"), compared by node name; its value through
// `text`.
// A document with a run of text past kMaxXmlTextBytes counts as not loaded.
// Lacks: any use of parseError (a load either gives true or the document is
// absent); a limit of its own on entity expansion, which is the DOM's.
#include "platform/win32/msxml_parser.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>
// After the COM headers it needs.
#include <msxml2.h>
#include <shlwapi.h>

#include <climits>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/catalogue_reader.h"
#include "common/text.h"
#include "platform/win32/unique_handle.h"

namespace orlix {

namespace {

// Missing from the import libraries of the cross compiler.
constexpr IID kIidXmlDomDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// Owns a BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::wstring& text)
      : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { ::SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  [[nodiscard]] BSTR get() const { return text_; }
  BSTR* Receive() {
    ::SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  // A BSTR carries its length, so embedded NULs survive.
  [[nodiscard]] std::wstring_view view() const {
    return text_ == nullptr ? std::wstring_view() : std::wstring_view(text_, ::SysStringLen(text_));
  }

 private:
  BSTR text_ = nullptr;
};

std::string Utf8Of(const Bstr& text) {
  return WideToUtf8(text.view());
}

class MsxmlDocument;

class MsxmlElement final : public XmlElement {
 public:
  MsxmlElement(const MsxmlDocument& document, ComPtr<IXMLDOMElement> element)
      : document_(document), element_(std::move(element)) {}

  [[nodiscard]] const XmlElement* FirstDescendant(std::string_view name) const override;

  [[nodiscard]] std::string Text() const override {
    Bstr text;
    if (FAILED(element_->get_text(text.Receive())))
      return {};
    return Utf8Of(text);
  }

 private:
  const MsxmlDocument& document_;
  ComPtr<IXMLDOMElement> element_;
};

class MsxmlDocument final : public XmlDocument {
 public:
  MsxmlDocument(ComPtr<IXMLDOMDocument2> document, ComPtr<IXMLDOMElement> root)
      : document_(std::move(document)), root_(*this, std::move(root)) {}

  [[nodiscard]] const XmlElement& Root() const override { return root_; }

  const XmlElement* Wrap(ComPtr<IXMLDOMElement> element) const {
    return &elements_.emplace_back(*this, std::move(element));
  }

 private:
  // Declared first: the elements release their interfaces before it.
  ComPtr<IXMLDOMDocument2> document_;
  MsxmlElement root_;
  // Handles given out so far; a deque keeps their addresses stable.
  mutable std::deque<MsxmlElement> elements_;
};

const XmlElement* MsxmlElement::FirstDescendant(std::string_view name) const {
  if (name.empty() || name.find('\0') != std::string_view::npos)
    return nullptr;
  const std::wstring wanted = Utf8ToWide(name);
  // Every element below, in document order, each then compared by the name
  // it is written with. Windows' DOM matches that name, prefix included,
  // when asked for one name, and Wine's matches the local name instead;
  // asking for all keeps names exact on both, and "*" a name like any other.
  const Bstr all(L"*");
  ComPtr<IXMLDOMNodeList> elements;
  if (FAILED(element_->getElementsByTagName(all.get(), elements.Receive())) || !elements)
    return nullptr;
  long count = 0;
  if (FAILED(elements->get_length(&count)))
    return nullptr;
  for (long index = 0; index < count; ++index) {
    ComPtr<IXMLDOMNode> node;
    if (FAILED(elements->get_item(index, node.Receive())) || !node)
      continue;
    Bstr nodeName;
    if (FAILED(node->get_nodeName(nodeName.Receive())) || nodeName.view() != wanted)
      continue;
    ComPtr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(IID_IXMLDOMElement, element.ReceiveVoid())) || !element)
      continue;
    return document_.Wrap(std::move(element));
  }
  return nullptr;
}

// The bytes of UTF-8 that the text takes, a lone surrogate as U+FFFD.
std::size_t Utf8Length(std::wstring_view text) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t unit = text[i];
    if (unit < 0x80) {
      length += 1;
    } else if (unit < 0x800) {
      length += 2;
    } else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] < 0xE000) {
      length += 4;
      ++i;
    } else {
      length += 3;
    }
  }
  return length;
}

// The character data of a text or CDATA node, exactly as stored.
std::size_t DataLength(const ComPtr<IXMLDOMNode>& node) {
  VARIANT value;
  ::VariantInit(&value);
  std::size_t length = 0;
  if (SUCCEEDED(node->get_nodeValue(&value)) && value.vt == VT_BSTR && value.bstrVal != nullptr)
    length = Utf8Length(std::wstring_view(value.bstrVal, ::SysStringLen(value.bstrVal)));
  ::VariantClear(&value);
  return length;
}

// Whether a run of character data below the root, entities' content in
// place, is longer than libxml2 takes in one text, which this DOM does not
// refuse: one limit for the launcher on every platform. Walked without
// recursion, entity references entered like elements but ending no run.
bool HasTextPastLimit(IXMLDOMElement* root) {
  ComPtr<IXMLDOMNode> node;
  if (FAILED(root->get_firstChild(node.Receive())))
    return false;
  std::size_t run = 0;
  std::size_t depth = 1;
  while (node) {
    DOMNodeType type = NODE_INVALID;
    if (FAILED(node->get_nodeType(&type)))
      return false;
    if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
      // A CDATA section is a run of its own, as for libxml2.
      if (type == NODE_CDATA_SECTION)
        run = 0;
      run += DataLength(node);
      if (run > kMaxXmlTextBytes)
        return true;
      if (type == NODE_CDATA_SECTION)
        run = 0;
    } else if (type != NODE_ENTITY_REFERENCE) {
      run = 0;
    }
    ComPtr<IXMLDOMNode> next;
    if ((type == NODE_ELEMENT || type == NODE_ENTITY_REFERENCE) &&
        SUCCEEDED(node->get_firstChild(next.Receive())) && next) {
      node = std::move(next);
      ++depth;
      continue;
    }

    while (node) {
      if (SUCCEEDED(node->get_nextSibling(next.Receive())) && next) {
        node = std::move(next);
        break;
      }
      ComPtr<IXMLDOMNode> parent;
      if (--depth == 0 || FAILED(node->get_parentNode(parent.Receive())) || !parent)
        return false;
      DOMNodeType parentType = NODE_INVALID;
      if (SUCCEEDED(parent->get_nodeType(&parentType)) && parentType == NODE_ELEMENT)
        run = 0;  // its end tag
      node = std::move(parent);
    }
  }
  return false;
}

ComPtr<IXMLDOMDocument2> AsDocument2(const ComPtr<IUnknown>& created) {
  ComPtr<IXMLDOMDocument2> document;
  if (!created || FAILED(created->QueryInterface(kIidXmlDomDocument2, document.ReceiveVoid())))
    return {};
  return document;
}

ComPtr<IXMLDOMDocument2> CreateDocument() {
  CLSID documentClass{};
  if (FAILED(::CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass)))
    return {};
  ComPtr<IUnknown> created;
  if (FAILED(::CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                created.ReceiveVoid()))) {
    return {};
  }
  return AsDocument2(created);
}

// The class's factory, looked up on the thread that reads first and kept
// for it: a listing reads a document per category, and each creation would
// look the class up in the registry again. Every document is still a new
// one. Other threads create theirs as before, since a factory belongs to
// its apartment.
class DocumentFactory {
 public:
  [[nodiscard]] ComPtr<IXMLDOMDocument2> Create() const {
    std::call_once(made_, [this] {
      thread_ = ::GetCurrentThreadId();
      CLSID documentClass{};
      if (SUCCEEDED(::CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass)))
        (void)::CoGetClassObject(documentClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                 factory_.ReceiveVoid());
    });
    if (!factory_ || thread_ != ::GetCurrentThreadId())
      return CreateDocument();
    ComPtr<IUnknown> created;
    if (FAILED(factory_->CreateInstance(nullptr, IID_IUnknown, created.ReceiveVoid())))
      return {};
    return AsDocument2(created);
  }

 private:
  mutable std::once_flag made_;
  mutable DWORD thread_ = 0;
  mutable ComPtr<IClassFactory> factory_;
};

// The file's bytes, or nothing when it is no file that can be read or it
// holds more than `maxBytes`; no more than one byte past them is read. The DOM
// is handed these rather than the path, which it would read as an address:
// a "#" or "%" in a folder name would break it, and a share or an address
// would reach the network.
std::optional<std::string> ReadFileBytes(const std::wstring& path, std::size_t maxBytes) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::nullopt;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return std::nullopt;
  std::string bytes;
  char buffer[16384];
  DWORD read = 0;
  bool ok = true;
  while (bytes.size() <= maxBytes) {
    const std::size_t room = maxBytes - bytes.size();
    const auto want = static_cast<DWORD>(room < sizeof(buffer) ? room + 1 : sizeof(buffer));
    ok = ::ReadFile(file, buffer, want, &read, nullptr) != FALSE;
    if (!ok || read == 0)
      break;
    bytes.append(buffer, read);
  }
  ::CloseHandle(file);
  if (!ok || bytes.size() > maxBytes)
    return std::nullopt;
  return bytes;
}

class MsxmlParser final : public XmlParser {
 public:
  using XmlParser::Load;
  [[nodiscard]] std::unique_ptr<XmlDocument> Load(std::string_view path,
                                                  std::size_t maxBytes) const override {
    if (path.empty() || path.find('\0') != std::string_view::npos)
      return nullptr;
    const std::optional<std::string> bytes = ReadFileBytes(Utf8ToWide(path), maxBytes);
    if (!bytes || bytes->size() > UINT_MAX)
      return nullptr;
    ComPtr<IXMLDOMDocument2> document = documents_.Create();
    if (!document)
      return nullptr;
    if (FAILED(document->put_async(VARIANT_FALSE)) ||
        FAILED(document->put_resolveExternals(VARIANT_FALSE)) ||
        FAILED(document->put_validateOnParse(VARIANT_FALSE)) ||
        FAILED(document->put_preserveWhiteSpace(VARIANT_FALSE))) {
      return nullptr;
    }
    ComPtr<IStream> stream;
    *stream.Receive() = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()),
                                            static_cast<UINT>(bytes->size()));
    if (!stream)
      return nullptr;
    VARIANT source;
    ::VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.get();  // still owned by `stream`
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (document->load(source, &loaded) != S_OK || loaded != VARIANT_TRUE)
      return nullptr;
    ComPtr<IXMLDOMElement> root;
    if (FAILED(document->get_documentElement(root.Receive())) || !root ||
        HasTextPastLimit(root.get())) {
      return nullptr;
    }
    return std::make_unique<MsxmlDocument>(std::move(document), std::move(root));
  }

 private:
  // Released with the parser, inside the COM scope of its owner.
  DocumentFactory documents_;
};

}  // namespace

std::unique_ptr<XmlParser> MakeMsxmlParser() {
  return std::make_unique<MsxmlParser>();
}

}  // namespace orlix
