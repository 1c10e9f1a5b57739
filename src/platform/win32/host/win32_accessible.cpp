/*
 * Presents a window that paints its own heading and list to accessibility clients, as a tree of
 * IAccessible objects that also takes in the window's visible Static and Button children.
 * AnswerGetObject makes an object for the window or for its list, and both kinds read the same
 * shared AccessibleItems at every call, so their answers follow its present content. A child id is
 * turned into an Element by Find, which counts through Children, and names, roles, states and
 * places are then worked out from the Element's kind. Once the shared window handle is null,
 * lookups find nothing. The Announce functions raise events whose child ids are numbered the same
 * way, index plus one.
 */
#include "platform/win32/host/win32_accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/host/win32_controls.h"
#include "platform/win32/host/win32_host_text.h"

namespace orlix {

namespace {

// From the headers, not the link: liboleacc's IID_IAccessible is an import
// stub, and which library the linker takes it from depends on the order.
const IID kAccessibleId = __uuidof(IAccessible);

// OLEACC is loaded when an accessibility client first asks, not imported:
// most starts never see one, and the direct opening never makes a window.
// Kept loaded for the process, as an imported library is.
template <typename Signature>
Signature* OleaccFunction(const char* name) {
  // One static for each Signature the template is used with; loading the same library again only
  // raises its count. The search is held to System32, so a DLL of that name beside the program is
  // not picked up.
  static const HMODULE library =
      LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr)
    return nullptr;
  // The step through void (*)() keeps GCC from warning about a cast between unlike function types.
  // A name the library lacks stays null, which the callers test for.
  return reinterpret_cast<Signature*>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Asks the system for its object for the whole window, the parent of the client area's object. On
// success the caller owns the reference left in `parent`.
HRESULT WindowAccessible(HWND window, IDispatch** parent) {
  static auto* const find =
      OleaccFunction<decltype(AccessibleObjectFromWindow)>("AccessibleObjectFromWindow");
  if (find == nullptr)
    return E_FAIL;
  return find(window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
              reinterpret_cast<void**>(parent));
}

// Packs the object into the number that WM_GETOBJECT must return. The caller keeps its own
// reference and still has to release it; without OLEACC the answer is 0, which stands for no
// object.
LRESULT ResultOfObject(WPARAM wParam, IUnknown* object) {
  static auto* const answer = OleaccFunction<decltype(LresultFromObject)>("LresultFromObject");
  return answer != nullptr ? answer(kAccessibleId, wParam, object) : 0;
}

// The string passes to the client, which frees it with SysFreeString. The length is given
// outright, so nothing depends on a terminator.
BSTR MakeBstr(std::string_view text) {
  const std::wstring wide = win32_host::ToWide(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Strips spaces and tabs from both ends. For "  Play " the first kept index is 2 and the last 5,
// so 5 - 2 + 1 = 4 characters remain. Text of blanks alone gives an empty string, and the early
// return keeps npos out of the subtraction.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Tells whether the painted highlight counts as the focus: the index must name an item and the
// window must be the active one. Which child has the keyboard is not asked, so callers let a held
// highlight win over GetFocus; otherwise two elements could claim the focus at once.
bool HoldsFocus(const AccessibleItems& items) {
  return items.window != nullptr && items.focused >= 0 &&
         static_cast<std::size_t>(items.focused) < items.items.size() &&
         GetActiveWindow() == items.window;
}

// A logical rectangle of the window's client area on screen; the mapping
// mirrors it in a right-to-left window.
RECT OnScreen(HWND window, const Rect& logical) {
  RECT rect{logical.left, logical.top, logical.right, logical.bottom};
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  // Width and PtInRect need left to be no greater than right. Edges that come back as 300 and 100
  // are turned into 100 and 300.
  if (rect.left > rect.right)
    std::swap(rect.left, rect.right);
  return rect;
}

// Which of the two objects a PaintedAccessible is: the window, whose children are heading,
// controls and list, or the list, whose children are the items.
enum class Scope { Window, List };

// What a child id stands for: the object itself or one of its children.
struct Element {
  enum class Kind { Window, Heading, Control, List, Item };
  Kind kind = Kind::Window;
  // Set for Control alone.
  HWND control = nullptr;
  // Zero-based index into the items, meaningful for Item alone; the child id is one higher.
  std::size_t item = 0;
};

// Compares without regard to case, as window class names are. The buffer holds 15 characters and a
// terminator; a longer name is cut but still can't equal the short names asked for here. If the
// call fails the buffer stays empty and nothing matches.
bool IsClass(HWND window, const wchar_t* name) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return lstrcmpiW(className, name) == 0;
}

// COM interfaces have no virtual destructor: the object deletes itself as
// what it is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PaintedAccessible final : public IAccessible {
 public:
  // Shares ownership of the items, because a client may keep its reference after the window has
  // gone.
  PaintedAccessible(std::shared_ptr<AccessibleItems> items, Scope scope)
      : items_(std::move(items)), scope_(scope) {}

  // A new reference, as IDispatch.
  static IDispatch* Make(const std::shared_ptr<AccessibleItems>& items, Scope scope) {
    // The count starts at one, so the released pointer already carries the caller's reference and
    // needs no AddRef.
    return std::make_unique<PaintedAccessible>(items, scope).release();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr)
      return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
        IsEqualIID(id, kAccessibleId)) {
      *object = static_cast<IAccessible*>(this);
      // The pointer handed out is a new reference, which the client releases on its own.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result of the atomic decrement is kept in a local, since the object may no longer exist
    // when it is returned. The unique_ptr destroys it as its concrete type, and no member may be
    // touched after that.
    const ULONG left = --references_;
    if (left == 0)
      std::unique_ptr<PaintedAccessible> doomed(this);
    return left;
  }

  // IDispatch: no type information.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr)
      return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr)
      return E_POINTER;
    *parent = nullptr;
    if (!Alive())
      return E_FAIL;
    // The list's parent is a newly made window object over the same items; the window's parent is
    // the system's own object.
    if (scope_ == Scope::List) {
      *parent = Make(items_, Scope::Window);
      return S_OK;
    }
    return WindowAccessible(items_->window, parent);
  }
  // Gives 0 with S_OK once the window is gone, as Children is then empty.
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr)
      return E_POINTER;
    *count = static_cast<LONG>(Children().size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (object == nullptr)
      return E_POINTER;
    *object = nullptr;
    const std::optional<Element> element = Find(child);
    if (!element || child.lVal == CHILDID_SELF)
      return E_INVALIDARG;
    // S_FALSE marks a simple child with no object of its own: the client goes on asking this
    // object, passing the child id. The list alone has an object, because it has children.
    if (element->kind != Element::Kind::List)
      return S_FALSE;
    *object = Make(items_, Scope::List);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // The reader runs only for an element that Find accepted, so the window is there and the item
    // index is in range.
    return Text(child, name, [this](const Element& element) -> std::string {
      switch (element.kind) {
        case Element::Kind::Window:
          return win32_host::WindowText(items_->window);
        case Element::Kind::Heading:
          return items_->heading;
        case Element::Kind::Control:
          return Trimmed(win32_host::WindowText(element.control));
        case Element::Kind::Item:
          return items_->items[element.item].name;
        case Element::Kind::List:
          return items_->listName;
      }
      return {};
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override { return Nothing(value); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Text(child, description, [this](const Element& element) {
      return element.kind == Element::Kind::Item ? items_->items[element.item].description
                                                 : std::string();
    });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return Number(child, role, [](const Element& element) -> LONG {
      switch (element.kind) {
        case Element::Kind::Window:
          return ROLE_SYSTEM_CLIENT;
        case Element::Kind::Heading:
          return ROLE_SYSTEM_STATICTEXT;
        case Element::Kind::Control:
          // Children lets in only the Static and Button classes, so a control that is no button is
          // static text.
          return IsClass(element.control, L"Button") ? ROLE_SYSTEM_PUSHBUTTON
                                                     : ROLE_SYSTEM_STATICTEXT;
        case Element::Kind::List:
          return ROLE_SYSTEM_LIST;
        case Element::Kind::Item:
          return ROLE_SYSTEM_LISTITEM;
      }
      return ROLE_SYSTEM_CLIENT;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Number(child, state, [this](const Element& element) { return StateOf(element); });
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override { return Nothing(help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr)
      *file = nullptr;
    if (topic != nullptr)
      *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Text(child, shortcut, [](const Element& element) -> std::string {
      // Enter opens the highlighted item; the highlight is the focus.
      if (element.kind == Element::Kind::Item)
        return "Enter";
      if (element.kind == Element::Kind::Control) {
        // A button that is not one of the host's controls has no shortcut to give, and the empty
        // text becomes S_FALSE.
        if (const Win32Control* control = Win32Control::Of(element.control))
          return control->shortcut();
      }
      return {};
    });
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr)
      return E_POINTER;
    VariantInit(focus);
    if (!Alive())
      return S_FALSE;
    // In the list the highlighted item is named by its id, so index 2 is answered as 3. The window
    // object names the list object instead, and the client asks that one in turn.
    const bool held = HoldsFocus(*items_);
    if (scope_ == Scope::List) {
      if (!held)
        return S_FALSE;
      focus->vt = VT_I4;
      focus->lVal = items_->focused + 1;
      return S_OK;
    }
    const HWND keyboard = GetFocus();
    const std::vector<Element> children = Children();
    for (std::size_t index = 0; index < children.size(); ++index) {
      const Element& element = children[index];
      if (element.kind == Element::Kind::List && held) {
        focus->vt = VT_DISPATCH;
        focus->pdispVal = Make(items_, Scope::List);
        return S_OK;
      }
      // A control with the keyboard is reported only while the highlight doesn't hold the focus,
      // in step with StateOf.
      if (element.kind == Element::Kind::Control && element.control == keyboard && !held) {
        focus->vt = VT_I4;
        focus->lVal = static_cast<LONG>(index) + 1;
        return S_OK;
      }
    }
    // The window itself comes last, when it has the keyboard and no highlight stands for the
    // focus.
    if (keyboard == items_->window && !held) {
      focus->vt = VT_I4;
      focus->lVal = CHILDID_SELF;
      return S_OK;
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr)
      return E_POINTER;
    VariantInit(selection);
    // The highlight is the selection even while the window is inactive; get_accFocus also requires
    // it to be active.
    if (!Alive() || scope_ != Scope::List || items_->focused < 0 ||
        static_cast<std::size_t>(items_->focused) >= items_->items.size())
      return S_FALSE;
    selection->vt = VT_I4;
    selection->lVal = items_->focused + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, [](const Element& element) {
      return Pressable(element) ? std::string("Press") : std::string();
    });
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
      return E_POINTER;
    const std::optional<Element> element = Find(child);
    if (!element)
      return E_INVALIDARG;
    // Find has already refused a window that is gone, so LocationOf can rely on the handle.
    const RECT rect = LocationOf(*element);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* end) override {
    if (end != nullptr)
      VariantInit(end);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    if (child == nullptr)
      return E_POINTER;
    VariantInit(child);
    if (!Alive())
      return S_FALSE;
    const POINT at{x, y};
    const std::vector<Element> children = Children();
    // Children are tried before the object's own area, which encloses the painted ones; testing
    // that first would hide them. Where two overlap, the earlier in reading order wins.
    for (std::size_t index = 0; index < children.size(); ++index) {
      const RECT rect = LocationOf(children[index]);
      if (!PtInRect(&rect, at))
        continue;
      // The list is returned as an object, so the client can repeat the hit test on it to reach
      // the item.
      if (children[index].kind == Element::Kind::List) {
        child->vt = VT_DISPATCH;
        child->pdispVal = Make(items_, Scope::List);
      } else {
        child->vt = VT_I4;
        child->lVal = static_cast<LONG>(index) + 1;
      }
      return S_OK;
    }
    // For the list this is the box around all its items, so a point in a gap between them gives
    // the list itself.
    const RECT own = LocationOf(Self());
    if (!PtInRect(&own, at))
      return S_FALSE;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const std::optional<Element> element = Find(child);
    if (!element || !Pressable(*element))
      return E_INVALIDARG;
    if (element->kind == Element::Kind::Item) {
      // Posted, not sent, so the client's call returns without waiting for whatever the press
      // starts. S_OK therefore doesn't mean that the press has been carried out. The item travels
      // as its zero-based index, not as its child id.
      PostMessageW(items_->window, kAccessiblePressMessage, static_cast<WPARAM>(element->item), 0);
    } else {
      // What a click on the button tells its window.
      PostMessageW(items_->window, WM_COMMAND,
                   MAKEWPARAM(GetDlgCtrlID(element->control), BN_CLICKED),
                   reinterpret_cast<LPARAM>(element->control));
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  [[nodiscard]] bool Alive() const { return items_->window != nullptr; }

  [[nodiscard]] Element Self() const {
    return Element{scope_ == Scope::Window ? Element::Kind::Window : Element::Kind::List};
  }

  // In reading order.
  [[nodiscard]] std::vector<Element> Children() const {
    // A child id is a place in this vector plus one, and the vector is built anew at each call.
    // With a heading, two buttons and a list the ids are 1, 2, 3 and 4; hide one button and the
    // list becomes 3. Changing the order here changes the ids that clients see.
    std::vector<Element> children;
    if (!Alive())
      return children;
    if (scope_ == Scope::List) {
      for (std::size_t index = 0; index < items_->items.size(); ++index)
        children.push_back(Element{Element::Kind::Item, nullptr, index});
      return children;
    }
    if (!items_->heading.empty())
      children.push_back(Element{Element::Kind::Heading});
    for (HWND control = GetWindow(items_->window, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
      // Child windows of other classes are left out, and so are hidden ones, which thus take no
      // id.
      if (IsWindowVisible(control) && (IsClass(control, L"Static") || IsClass(control, L"Button")))
        children.push_back(Element{Element::Kind::Control, control});
    }
    if (!items_->items.empty())
      children.push_back(Element{Element::Kind::List});
    return children;
  }

  // Nothing for a child id that is none of this object's.
  [[nodiscard]] std::optional<Element> Find(const VARIANT& child) const {
    if (child.vt != VT_I4 || !Alive())
      return std::nullopt;
    // Id 0 is answered here, before the subtraction below, which would wrap for it.
    if (child.lVal == CHILDID_SELF)
      return Self();
    const std::vector<Element> children = Children();
    // With four children the ids 1 to 4 pass and 4 reads children[3]; 5 and negative ids find
    // nothing.
    if (child.lVal < 0 || static_cast<std::size_t>(child.lVal) > children.size())
      return std::nullopt;
    return children[static_cast<std::size_t>(child.lVal) - 1];
  }

  // Used both to offer the "Press" action and to carry it out, so what is offered and what is
  // accepted stay the same.
  [[nodiscard]] static bool Pressable(const Element& element) {
    return element.kind == Element::Kind::Item ||
           (element.kind == Element::Kind::Control && IsClass(element.control, L"Button"));
  }

  // Builds the state bits from the live windows and the highlight. While the highlight holds the
  // focus, neither the window nor a button is marked focused, even if GetFocus names it.
  [[nodiscard]] LONG StateOf(const Element& element) const {
    const bool held = HoldsFocus(*items_);
    LONG state = IsWindowVisible(items_->window) ? 0 : STATE_SYSTEM_INVISIBLE;
    switch (element.kind) {
      case Element::Kind::Window:
        state |= STATE_SYSTEM_FOCUSABLE;
        if (!held && GetFocus() == items_->window)
          state |= STATE_SYSTEM_FOCUSED;
        break;
      case Element::Kind::Heading:
        state |= STATE_SYSTEM_READONLY;
        break;
      case Element::Kind::Control:
        if (!IsClass(element.control, L"Button")) {
          state |= STATE_SYSTEM_READONLY;
          break;
        }
        state |= STATE_SYSTEM_FOCUSABLE;
        if (!held && GetFocus() == element.control)
          state |= STATE_SYSTEM_FOCUSED;
        break;
      case Element::Kind::List:
        break;
      case Element::Kind::Item: {
        state |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
        // Selected follows the highlight alone; focused needs the active window as well.
        if (static_cast<std::int32_t>(element.item) == items_->focused) {
          state |= STATE_SYSTEM_SELECTED;
          if (held)
            state |= STATE_SYSTEM_FOCUSED;
        }
        // Below the client area the window cuts it off.
        RECT client{};
        GetClientRect(items_->window, &client);
        // Brought to device pixels first, because the client rectangle is in them. An item cut
        // only in part counts too: one from 380 to 420 in a client area 400 high is marked
        // offscreen.
        const Rect rect = Device(items_->items[element.item].rect);
        if (rect.left < 0 || rect.top < 0 || rect.right > client.right ||
            rect.bottom > client.bottom)
          state |= STATE_SYSTEM_OFFSCREEN;
        break;
      }
    }
    return state;
  }

  // A rectangle of the core in the client area's pixels.
  [[nodiscard]] Rect Device(const Rect& rect) const {
    return ToDevice(rect, items_->scale ? items_->scale->dpi : 0);
  }

  // Gives screen coordinates for any element. Painted parts are scaled to device pixels and then
  // mapped from the client area.
  [[nodiscard]] RECT LocationOf(const Element& element) const {
    RECT rect{};
    switch (element.kind) {
      case Element::Kind::Window: {
        RECT client{};
        GetClientRect(items_->window, &client);
        rect = OnScreen(items_->window, Rect{client.left, client.top, client.right, client.bottom});
        break;
      }
      case Element::Kind::Heading:
        rect = OnScreen(items_->window, Device(items_->headingRect));
        break;
      case Element::Kind::Control:
        // GetWindowRect already answers in screen coordinates, so there is no mapping here.
        GetWindowRect(element.control, &rect);
        break;
      case Element::Kind::List:
        for (const AccessibleItem& item : items_->items) {
          const RECT one = OnScreen(items_->window, Device(item.rect));
          // UnionRect ignores an empty rectangle, so the zeroed start doesn't stretch the box to
          // the screen's corner. Items at (10,10)-(110,30) and (10,30)-(110,50) give
          // (10,10)-(110,50).
          UnionRect(&rect, &rect, &one);
        }
        break;
      case Element::Kind::Item:
        rect = OnScreen(items_->window, Device(items_->items[element.item].rect));
        break;
    }
    return rect;
  }

  // The common path of the string properties. The output is nulled before the lookup, so a failed
  // call leaves no stray pointer; an unknown id gives E_INVALIDARG, and empty text gives S_FALSE
  // with null.
  template <typename Reader>
  HRESULT Text(const VARIANT& child, BSTR* out, Reader read) const {
    if (out == nullptr)
      return E_POINTER;
    *out = nullptr;
    const std::optional<Element> element = Find(child);
    if (!element)
      return E_INVALIDARG;
    const std::string text = read(*element);
    if (text.empty())
      return S_FALSE;
    *out = MakeBstr(text);
    return S_OK;
  }

  // The common path of role and state. The output is VT_EMPTY until an element is found and
  // becomes VT_I4 only then.
  template <typename Reader>
  HRESULT Number(const VARIANT& child, VARIANT* out, Reader read) const {
    if (out == nullptr)
      return E_POINTER;
    VariantInit(out);
    const std::optional<Element> element = Find(child);
    if (!element)
      return E_INVALIDARG;
    out->vt = VT_I4;
    out->lVal = read(*element);
    return S_OK;
  }

  // The answer for string properties that no element has; a null output pointer is tolerated.
  static HRESULT Nothing(BSTR* out) {
    if (out != nullptr)
      *out = nullptr;
    return S_FALSE;
  }

  // Starts at one, the maker's own reference, which has to be handed on or released.
  std::atomic<ULONG> references_{1};
  std::shared_ptr<AccessibleItems> items_;
  Scope scope_;
};
#pragma GCC diagnostic pop

}  // namespace

LRESULT AnswerGetObject(const std::shared_ptr<AccessibleItems>& items, WPARAM wParam,
                        LPARAM lParam) {
  // Object ids are 32-bit and signed, while lParam may be 64 bits wide. Cutting it down makes
  // 0xFFFFFFFC compare as -4, OBJID_CLIENT, whether it arrived sign-extended or zero-extended.
  const LONG object = static_cast<LONG>(lParam);
  if (items == nullptr || items->window == nullptr)
    return 0;
  Scope scope = Scope::Window;
  // The list can be asked for by its own id only while it has items, just as Children lists it
  // only then.
  if (object == kAccessibleListObject && !items->items.empty())
    scope = Scope::List;
  else if (object != OBJID_CLIENT)
    return 0;
  auto accessible = std::make_unique<PaintedAccessible>(items, scope);
  // The unique_ptr holds the maker's reference during this call. The Release that follows drops
  // it, so the object lives on only if a client's reference was taken meanwhile, and otherwise
  // ends there.
  const LRESULT result = ResultOfObject(wParam, accessible.get());
  // From here the reference count owns it.
  accessible.release()->Release();
  return result;
}

// Reports a moved highlight: the selection event goes out even in an inactive window, the focus
// event only if HoldsFocus agrees. The first item, index 0, is sent as child 1, the id Find
// resolves when the client asks the list object back.
void AnnounceHighlight(const AccessibleItems& items) {
  if (items.window == nullptr || items.focused < 0 ||
      static_cast<std::size_t>(items.focused) >= items.items.size())
    return;
  NotifyWinEvent(EVENT_OBJECT_SELECTION, items.window, kAccessibleListObject, items.focused + 1);
  AnnounceFocus(items);
}

void AnnounceFocus(const AccessibleItems& items) {
  if (HoldsFocus(items))
    NotifyWinEvent(EVENT_OBJECT_FOCUS, items.window, kAccessibleListObject, items.focused + 1);
}

// CHILDID_SELF, since the name that changed is the list's own and not an item's.
void AnnounceListName(const AccessibleItems& items) {
  if (items.window != nullptr && !items.items.empty())
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, items.window, kAccessibleListObject, CHILDID_SELF);
}

// For a real list box, whose events name its own client object and not the painted list. It stays
// silent unless the list box has the keyboard.
void AnnounceListEntryFocus(HWND list) {
  if (list == nullptr || GetFocus() != list)
    return;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  // Where the focus rectangle is: the selection, else the first entry.
  const LRESULT caret = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
  // Covers an empty list and LB_ERR, which is -1. A caret on entry 3 of 5 passes and is announced
  // as child 4.
  if (count <= 0 || caret < 0 || caret >= count)
    return;
  NotifyWinEvent(EVENT_OBJECT_FOCUS, list, OBJID_CLIENT, static_cast<LONG>(caret) + 1);
}

}  // namespace orlix
