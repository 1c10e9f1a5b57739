// The launcher window as a screen reader reads it through MSAA: the tree
// of its client object, and the focus events as the highlight moves.
#include <windows.h>
#undef DrawText
#undef LoadString

#include <oleacc.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "fixtures/win32_machine.h"
#include "win32/window_gdi/launcher_run.h"

namespace orlix::test {
namespace {

// One object or simple element as read, with its depth below the client.
struct Node {
  int depth = 0;
  std::string name;
  LONG role = 0;
  LONG state = 0;
  std::string action;
  std::string shortcut;
  std::string description;
  // Screen coordinates, as accLocation gives them; stays all zero when the element reports no
  // location.
  RECT place{};
};

// Runs one BSTR getter and turns a failure, S_FALSE or a null string alike into an empty string,
// so callers can't tell a missing property from an empty one. The getter hands over ownership of
// the BSTR, hence the free after the copy.
template <typename Getter>
std::string Read(Getter get) {
  BSTR text = nullptr;
  if (get(&text) != S_OK || text == nullptr)
    return {};
  std::string narrow = Narrow(text);
  SysFreeString(text);
  return narrow;
}

// Appends the element and then its descendants depth first, so a parent precedes its children in
// the list. The pair of object and self names the element: CHILDID_SELF means the object itself,
// another number one of its simple elements.
void Walk(IAccessible* object, VARIANT self, int depth, std::vector<Node>& nodes) {
  Node node;
  node.depth = depth;
  node.name = Read([&](BSTR* out) { return object->get_accName(self, out); });
  node.action = Read([&](BSTR* out) { return object->get_accDefaultAction(self, out); });
  node.shortcut = Read([&](BSTR* out) { return object->get_accKeyboardShortcut(self, out); });
  node.description = Read([&](BSTR* out) { return object->get_accDescription(self, out); });
  VARIANT value;
  VariantInit(&value);
  // The variant may hold something other than a number, such as a string for a custom role; the
  // node then keeps 0.
  if (object->get_accRole(self, &value) == S_OK && value.vt == VT_I4)
    node.role = value.lVal;
  VariantInit(&value);
  if (object->get_accState(self, &value) == S_OK && value.vt == VT_I4)
    node.state = value.lVal;
  LONG left = 0, top = 0, width = 0, height = 0;
  // MSAA reports a size, not a far corner, so the right and bottom edges are added up here.
  if (object->accLocation(&left, &top, &width, &height, self) == S_OK)
    node.place = RECT{left, top, left + width, top + height};
  nodes.push_back(node);
  // A simple element has no children of its own. Going on would ask the object it belongs to for
  // its children and walk the same ones again without end.
  if (self.lVal != CHILDID_SELF)
    return;
  LONG count = 0;
  if (object->get_accChildCount(&count) != S_OK || count <= 0)
    return;
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG obtained = 0;
  // The number obtained can be below the count asked for, so the loop below goes by the former.
  if (FAILED(AccessibleChildren(object, 0, count, children.data(), &obtained)))
    return;
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = children[static_cast<std::size_t>(i)];
    // A child that is a full object is walked through its own interface, starting again from
    // CHILDID_SELF. QueryInterface adds a reference, released once the walk below it is done.
    if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
      IAccessible* inner = nullptr;
      if (SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&inner)))) {
        VARIANT innerSelf;
        VariantInit(&innerSelf);
        innerSelf.vt = VT_I4;
        innerSelf.lVal = CHILDID_SELF;
        Walk(inner, innerSelf, depth + 1, nodes);
        inner->Release();
      }
    } else if (child.vt == VT_I4) {
      // A child given as a number has no interface, so its properties are asked of the parent
      // object with that number as the id.
      Walk(object, child, depth + 1, nodes);
    }
    // Releases the reference that AccessibleChildren left in a VT_DISPATCH entry.
    VariantClear(&child);
  }
}

// Reads the window's client object afresh on each call, as depth 0. An empty list means the object
// could not be had.
std::vector<Node> Tree(HWND window) {
  std::vector<Node> nodes;
  IAccessible* client = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&client))) ||
      client == nullptr)
    return nodes;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  Walk(client, self, 0, nodes);
  client->Release();
  return nodes;
}

std::string RoleName(LONG role) {
  wchar_t text[64] = {};
  GetRoleTextW(static_cast<DWORD>(role), text, 64);
  return Narrow(text);
}

std::string StateNames(LONG state) {
  std::string names;
  // GetStateTextW names one bit at a time, so the set bits are taken from the lowest up: 0x100004
  // gives the text for 0x4, then for 0x100000. With the top bit set the comparison never fails,
  // and the loop ends when the shift leaves 0.
  for (DWORD bit = 1; bit != 0 && bit <= static_cast<DWORD>(state); bit <<= 1) {
    if ((static_cast<DWORD>(state) & bit) == 0)
      continue;
    wchar_t text[64] = {};
    GetStateTextW(bit, text, 64);
    names += (names.empty() ? "" : ", ") + Narrow(text);
  }
  return names.empty() ? "normal" : names;
}

void Print(const std::vector<Node>& nodes, HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // Maps both corners to screen coordinates, matching the nodes' places. A mirrored window can
  // come back with left and right swapped, which is why the smaller of the two is subtracted
  // below.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  std::cout << "The launcher window's client object, places relative to the client area:\n";
  for (const Node& node : nodes) {
    std::cout << std::string(static_cast<std::size_t>(2 * node.depth + 2), ' ')
              << RoleName(node.role) << " \"" << node.name << "\" [" << StateNames(node.state)
              << "]";
    if (!node.action.empty())
      std::cout << " action \"" << node.action << "\"";
    if (!node.shortcut.empty())
      std::cout << " key \"" << node.shortcut << "\"";
    if (!node.description.empty())
      std::cout << " description \"" << node.description << "\"";
    std::cout << " at (" << node.place.left - std::min(client.left, client.right) << ", "
              << node.place.top - client.top << ") " << node.place.right - node.place.left << " x "
              << node.place.bottom - node.place.top << "\n";
  }
}

// What the focus events named, as AccessibleObjectFromEvent resolves them.
std::vector<std::string>* focusEvents = nullptr;

// With WINEVENT_OUTOFCONTEXT this runs on the thread that set the hook, while it pumps messages,
// so the list needs no lock.
void CALLBACK OnFocus(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (focusEvents == nullptr)
    return;
  IAccessible* source = nullptr;
  VARIANT element;
  VariantInit(&element);
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                       static_cast<DWORD>(child), &source, &element)) ||
      source == nullptr) {
    // A placeholder keeps an event that can't be resolved in the list, where it fails the
    // comparison instead of vanishing.
    focusEvents->push_back("?");
    return;
  }
  focusEvents->push_back(Read([&](BSTR* out) { return source->get_accName(element, out); }));
  source->Release();
  VariantClear(&element);
}

// Returns all the focused names, so comparing with a list of one name also proves that no second
// element claims the focus.
std::vector<std::string> Focused(const std::vector<Node>& nodes) {
  std::vector<std::string> focused;
  for (const Node& node : nodes) {
    if ((node.state & STATE_SYSTEM_FOCUSED) != 0)
      focused.push_back(node.name);
  }
  return focused;
}

using Texts = std::vector<std::string>;

TEST(Win32LauncherAccess, ScreenReaderReadsTheTreeAndHearsTheHighlightMove) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  FakeMachine machine;
  machine.RegisterProduct("XP__100");
  for (const char* key : {"opeg", "useg", "netg"})
    machine.AddCatalogue("XP__100", key, "EN");
  ApplicationState application = LauncherTexts();

  std::vector<std::string> events;
  focusEvents = &events;
  // Set before the launcher runs, so that the events of its opening are heard too.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnFocus,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);

  // Each step checks what the one before did, then acts.
  struct Step {
    // What it does: a key for the window, else the pointer to that
    // category button's row (-1: nothing).
    const char* what;
    WPARAM key;
    int row;
    // The focus events since the step before, and the one focused object.
    Texts heard;
    const char* focused;
  };
  // What a key does shows in the following entry: the second Down, pressed on "text 6", is
  // answered by "text 7" in the third. The Down on the last item moves nothing, so the fourth
  // expects no event and the same focus.
  const Step steps[] = {
      {"Down", VK_DOWN, 0, {}, "text 5"},
      {"Down", VK_DOWN, 0, {"text 6"}, "text 6"},
      {"Down on the last", VK_DOWN, 0, {"text 7"}, "text 7"},
      {"Up", VK_UP, 0, {}, "text 7"},
      {"pointer onto the first", 0, 0, {"text 6"}, "text 6"},
      {"nothing", 0, -1, {"text 5"}, "text 5"},
  };
  std::vector<LauncherStep> script;
  bool first = true;
  for (const Step& step : steps) {
    // The step is copied because the loop variable is gone when the script runs; the locals taken
    // by reference outlive RunLauncher.
    script.push_back([&, step](HWND window) {
      SCOPED_TRACE(std::string("then ") + step.what);
      const std::vector<Node> nodes = Tree(window);
      if (first) {
        first = false;
        Print(nodes, window);
        // At the start the system tells of the product button first.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "text 5");
      } else {
        EXPECT_EQ(events, step.heard);
      }
      EXPECT_EQ(Focused(nodes), Texts{step.focused});
      // Cleared before acting, so the next step sees just what this action caused.
      events.clear();
      // Posted, so the window handles the input after this step returns. For the pointer, row 0
      // gives y = 125 + 24 = 149, about the middle of an item 49 high; row 1 lies 60 lower.
      if (step.key != 0)
        PostMessageW(GetFocus() != nullptr ? GetFocus() : window, WM_KEYDOWN, step.key, 0);
      else if (step.row >= 0)
        PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 125 + 60 * step.row + 24));
    });
  }
  // What the tree holds, read at the start.
  std::vector<Node> start;
  // Put in front so that the tree is read before the first key is posted.
  script.insert(script.begin(), [&](HWND window) { start = Tree(window); });
  EXPECT_TRUE(RunLauncher(machine, application, "XP__100", std::move(script)));
  // Unhooked first, then the pointer is cleared, since it refers to a local of this test.
  UnhookWinEvent(hook);
  focusEvents = nullptr;

  struct Expected {
    int depth;
    const char* name;
    LONG role;
    const char* action;
    const char* shortcut;
  };
  // In the order Walk appends them, parents before children.
  const Expected tree[] = {
      {0, "text 2", ROLE_SYSTEM_CLIENT, "", ""},
      {1, "text 3", ROLE_SYSTEM_STATICTEXT, "", ""},
      {1, "XP/100", ROLE_SYSTEM_STATICTEXT, "", ""},
      {1, "text 4", ROLE_SYSTEM_PUSHBUTTON, "Press", "Space"},
      // Named after the product shown.
      {1, "XP/100", ROLE_SYSTEM_LIST, "", ""},
      {2, "text 5", ROLE_SYSTEM_LISTITEM, "Press", "Enter"},
      {2, "text 6", ROLE_SYSTEM_LISTITEM, "Press", "Enter"},
      {2, "text 7", ROLE_SYSTEM_LISTITEM, "Press", "Enter"},
  };
  // Stops the test on a mismatch, because the loop indexes both lists by the same number.
  ASSERT_EQ(start.size(), std::size(tree));
  for (std::size_t i = 0; i < start.size(); ++i) {
    SCOPED_TRACE(start[i].name);
    EXPECT_EQ(start[i].depth, tree[i].depth);
    EXPECT_EQ(start[i].name, tree[i].name);
    EXPECT_EQ(start[i].role, tree[i].role);
    EXPECT_EQ(start[i].action, tree[i].action);
    EXPECT_EQ(start[i].shortcut, tree[i].shortcut);
  }
  // The items: described as the panel describes them, the first selected
  // and focused, one below the other where they are painted.
  for (std::size_t i = 5; i < start.size(); ++i) {
    SCOPED_TRACE(start[i].name);
    EXPECT_NE(start[i].description.find("text"), std::string::npos);
    EXPECT_EQ((start[i].state & STATE_SYSTEM_SELECTED) != 0, i == 5);
    EXPECT_NE(start[i].state & STATE_SYSTEM_FOCUSABLE, 0);
    EXPECT_EQ(start[i].place.right - start[i].place.left, 326);
    EXPECT_EQ(start[i].place.bottom - start[i].place.top, 49);
    if (i > 5) {
      // Tops 60 apart with a height of 49 leave a gap of 11 between items.
      EXPECT_EQ(start[i].place.top - start[i - 1].place.top, 60);
    }
  }
  EXPECT_EQ(Focused(start), Texts{"text 5"});
  // S_FALSE, for COM already initialised on this thread, counts as success and needs its own
  // matching call; a failed initialisation must not be balanced.
  if (SUCCEEDED(com))
    CoUninitialize();
}

}  // namespace
}  // namespace orlix::test
