/*
 * Answers a request for a window's client object with a COM object that presents the published
 * items as push buttons. AnswerGetObject creates the object, and its methods read the
 * AccessibleItems it shares with the window, so they see the current list and not a copy. Child
 * ids are 0 for the object itself and index + 1 for an item; Find checks them, and Text and Number
 * build the string and number properties on top of it. Once the shared window handle is null,
 * lookups fail or come back empty.
 */
#include "platform/win32/host/win32_accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/host/win32_host_text.h"

namespace orlix {

namespace {

// From the headers, not the link: liboleacc's IID_IAccessible is an import
// stub, and which library the linker takes it from depends on the order.
const IID kAccessibleId = __uuidof(IAccessible);

// 0 for the client object itself, else an item's index + 1.
std::optional<LONG> ChildOf(const VARIANT& child) {
  // Ids in any other VARIANT type count as unknown, which Find turns into a failure.
  if (child.vt != VT_I4)
    return std::nullopt;
  return child.lVal;
}

BSTR MakeBstr(std::string_view text) {
  const std::wstring wide = win32_host::ToWide(text);
  // The string passes to the COM caller, who frees it.
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// COM interfaces have no virtual destructor: the object deletes itself as
// what it is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ClientAccessible final : public IAccessible {
 public:
  explicit ClientAccessible(std::shared_ptr<AccessibleItems> items) : items_(std::move(items)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr)
      return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
        IsEqualIID(id, kAccessibleId)) {
      *object = static_cast<IAccessible*>(this);
      // The pointer handed out carries a reference of its own, which the caller must release.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result of the decrement itself is kept, so just one caller sees 0 even when threads
    // race. The return below reads this local, since the object may be gone by then.
    const ULONG left = --references_;
    if (left == 0)
      std::unique_ptr<ClientAccessible> doomed(this);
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
    // The parent is the system's object for the whole window, so a client can climb from the
    // client area to the frame.
    return AccessibleObjectFromWindow(items_->window, static_cast<DWORD>(OBJID_WINDOW),
                                      __uuidof(IDispatch), reinterpret_cast<void**>(parent));
  }
  // A client may hold the object longer than the window lives; it then gets 0 and not an outdated
  // count.
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr)
      return E_POINTER;
    *count = Alive() ? static_cast<LONG>(items_->items.size()) : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (child == nullptr)
      return E_POINTER;
    // The buttons are simple elements of this object.
    *child = nullptr;
    // S_FALSE with a null child tells the client to keep asking this object, passing the child's
    // id.
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // The reader gets null for the object itself, which is then named by the window's text.
    return Text(child, name, [this](const AccessibleItem* item) {
      return item != nullptr ? item->name : win32_host::WindowText(items_->window);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override { return Nothing(value); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Text(child, description, [](const AccessibleItem* item) {
      return item != nullptr ? item->description : std::string();
    });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return Number(child, role, [](const AccessibleItem* item, LONG) -> LONG {
      return item != nullptr ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_CLIENT;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Number(child, state, [this](const AccessibleItem* item, LONG id) -> LONG {
      LONG flags = STATE_SYSTEM_FOCUSABLE;
      // Ids start at 1 and focused at 0, so focused 2 marks id 3. The null test matters: for the
      // object itself id - 1 is -1, which would match a focused value of -1, meaning none.
      if (item != nullptr && id - 1 == items_->focused)
        flags |= STATE_SYSTEM_FOCUSED;
      return flags;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override { return Nothing(help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr)
      *file = nullptr;
    if (topic != nullptr)
      *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
    return Nothing(shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr)
      return E_POINTER;
    VariantInit(focus);
    // An index outside the list, such as -1 for no focus, is reported as no focus.
    if (!Alive() || items_->focused < 0 ||
        static_cast<std::size_t>(items_->focused) >= items_->items.size())
      return S_FALSE;
    focus->vt = VT_I4;
    // Moved up by one, because 0 would name the object itself: the first item is 1.
    focus->lVal = items_->focused + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection != nullptr)
      VariantInit(selection);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, [](const AccessibleItem* item) {
      return item != nullptr ? std::string("Press") : std::string();
    });
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    const AccessibleItem* item = nullptr;
    // All four results are required, so nothing is written unless each can be.
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
      return E_POINTER;
    if (!Find(child, item))
      return E_INVALIDARG;
    // Both cases below give client coordinates, so one mapping takes either to the screen. The min
    // and abs make the result independent of which side comes back first: sides 300 and 220 give
    // left 220 and width 80.
    RECT rect{};
    if (item != nullptr)
      rect = RECT{item->rect.left, item->rect.top, item->rect.right, item->rect.bottom};
    else
      GetClientRect(items_->window, &rect);
    // The mapping mirrors a right-to-left window's logical rectangle.
    MapWindowPoints(items_->window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    *left = std::min(rect.left, rect.right);
    *top = rect.top;
    *width = std::abs(rect.right - rect.left);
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
    POINT at{x, y};
    // Items are stored in client coordinates, so the screen point is brought to them and not the
    // other way round.
    ScreenToClient(items_->window, &at);
    RECT client{};
    GetClientRect(items_->window, &client);
    if (!PtInRect(&client, at))
      return S_FALSE;
    // Inside the client area the answer is the object itself unless an item below contains the
    // point.
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    // The first match wins where items overlap. Right and bottom edges are outside: an item from
    // 10 to 20 holds x = 19 but not 20.
    for (std::size_t index = 0; index < items_->items.size(); ++index) {
      const Rect& rect = items_->items[index].rect;
      if (at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom) {
        child->lVal = static_cast<LONG>(index) + 1;
        break;
      }
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const AccessibleItem* item = nullptr;
    // The object itself has no action, so id 0 is refused along with unknown ids.
    if (!Find(child, item) || item == nullptr)
      return E_INVALIDARG;
    // Sends the zero-based index, so id 3 posts 2. Find has already accepted the id, so the
    // fallback 0 isn't reached. The call returns before the press is handled, and the items may
    // have changed by then.
    PostMessageW(items_->window, kAccessiblePressMessage,
                 static_cast<WPARAM>(ChildOf(child).value_or(0) - 1), 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Goes by the shared field alone, so whoever owns the items must set it to null when the window
  // goes.
  [[nodiscard]] bool Alive() const { return items_->window != nullptr; }

  // False for a child that is none of this object's; `item` stays null for
  // the object itself.
  bool Find(const VARIANT& child, const AccessibleItem*& item) const {
    item = nullptr;
    const std::optional<LONG> id = ChildOf(child);
    // The upper bound is inclusive because ids start at 1: with 3 items, 0 to 3 are valid and 4 is
    // not. The sign is tested before the cast to an unsigned type.
    if (!Alive() || !id || *id < 0 || static_cast<std::size_t>(*id) > items_->items.size())
      return false;
    if (*id > 0)
      item = &items_->items[static_cast<std::size_t>(*id) - 1];
    return true;
  }

  // Shared path of the string properties. The result is set to null before the lookup, so a
  // failure leaves no stray pointer with the caller. An empty text gives S_FALSE and no string.
  template <typename Reader>
  HRESULT Text(const VARIANT& child, BSTR* out, Reader read) const {
    if (out == nullptr)
      return E_POINTER;
    *out = nullptr;
    const AccessibleItem* item = nullptr;
    if (!Find(child, item))
      return E_INVALIDARG;
    const std::string text = read(item);
    if (text.empty())
      return S_FALSE;
    *out = MakeBstr(text);
    return S_OK;
  }

  // Shared path of role and state. The reader may use child.lVal directly, since Find succeeds
  // only for a VT_I4 id.
  template <typename Reader>
  HRESULT Number(const VARIANT& child, VARIANT* out, Reader read) const {
    if (out == nullptr)
      return E_POINTER;
    VariantInit(out);
    const AccessibleItem* item = nullptr;
    if (!Find(child, item))
      return E_INVALIDARG;
    out->vt = VT_I4;
    out->lVal = read(item, child.lVal);
    return S_OK;
  }

  // For properties these objects don't have. Unlike Text it accepts a null pointer and ignores the
  // child id.
  static HRESULT Nothing(BSTR* out) {
    if (out != nullptr)
      *out = nullptr;
    return S_FALSE;
  }

  // Starts at 1 for the creator, whose share AnswerGetObject gives up at its end.
  std::atomic<ULONG> references_{1};
  std::shared_ptr<AccessibleItems> items_;
};
#pragma GCC diagnostic pop

}  // namespace

LRESULT AnswerGetObject(const std::shared_ptr<AccessibleItems>& items, WPARAM wParam,
                        LPARAM lParam) {
  // Object ids such as OBJID_CLIENT are negative 32-bit numbers. Cutting lParam to LONG makes the
  // comparison hold whether or not its upper half was sign-extended. A window without published
  // items also gets 0.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT || items == nullptr || items->items.empty())
    return 0;
  auto accessible = std::make_unique<ClientAccessible>(items);
  // Takes the references it needs on the client's behalf, so the object must still be held by its
  // creator here. An error code is passed on as the result.
  const LRESULT result = LresultFromObject(kAccessibleId, wParam, accessible.get());
  // From here the reference count owns it.
  accessible.release()->Release();
  return result;
}

}  // namespace orlix
