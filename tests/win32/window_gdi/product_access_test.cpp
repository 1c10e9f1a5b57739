// What a screen reader hears of the product through MSAA: the launcher's
// category list is named after the product shown and tells its new name
// when the user chooses another, and the product dialog's preselected
// entry has the focus as soon as the dialog opens.
#include <windows.h>
#undef DrawText
#undef LoadString

#include <oleacc.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/win32_machine.h"
#include "platform/win32/host/win32_accessible.h"
#include "platform/win32/host/win32_host.h"
#include "startup/model_select.h"
#include "win32/services/win32_test_support.h"
#include "win32/window_gdi/launcher_run.h"
#include "window/zindra_dlg.h"

namespace orlix::test {
namespace {

std::string NameOf(IAccessible* object, VARIANT child) {
  BSTR name = nullptr;
  if (object->get_accName(child, &name) != S_OK || name == nullptr)
    return {};
  std::string narrow = Narrow(name);
  SysFreeString(name);
  return narrow;
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// One event as a screen reader resolves it.
struct Heard {
  DWORD event = 0;
  HWND window = nullptr;
  LONG object = 0;
  LONG child = 0;
  // Empty when the object gives no name.
  std::string name;
};
std::vector<Heard>* heard = nullptr;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
  if (heard == nullptr)
    return;
  Heard one{event, window, object, child, {}};
  IAccessible* source = nullptr;
  VARIANT element;
  VariantInit(&element);
  if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                          static_cast<DWORD>(child), &source, &element)) &&
      source != nullptr) {
    one.name = NameOf(source, element);
    source->Release();
    VariantClear(&element);
  }
  heard->push_back(one);
}

// Listens to the events from `first` to `last` of this process while it
// lives.
class Listening {
 public:
  Listening(DWORD first, DWORD last)
      : hook_(SetWinEventHook(first, last, nullptr, &OnEvent, GetCurrentProcessId(), 0,
                              WINEVENT_OUTOFCONTEXT)) {
    heard = &events;
  }
  ~Listening() {
    if (hook_ != nullptr)
      UnhookWinEvent(hook_);
    heard = nullptr;
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

  [[nodiscard]] bool ok() const { return hook_ != nullptr; }
  std::vector<Heard> events;

 private:
  HWINEVENTHOOK hook_;
};

// The name of the list among the launcher client's children; "?" when
// there is no list.
std::string ListName(HWND window) {
  IAccessible* client = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&client))) ||
      client == nullptr)
    return "?";
  std::string name = "?";
  LONG count = 0;
  client->get_accChildCount(&count);
  std::vector<VARIANT> children(static_cast<std::size_t>(std::max(count, LONG{0})));
  LONG obtained = 0;
  if (count > 0 && SUCCEEDED(AccessibleChildren(client, 0, count, children.data(), &obtained))) {
    for (LONG i = 0; i < obtained; ++i) {
      VARIANT& child = children[static_cast<std::size_t>(i)];
      IAccessible* inner = nullptr;
      if (child.vt == VT_DISPATCH && child.pdispVal != nullptr &&
          SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&inner)))) {
        VARIANT role;
        VariantInit(&role);
        if (inner->get_accRole(Self(), &role) == S_OK && role.vt == VT_I4 &&
            role.lVal == ROLE_SYSTEM_LIST)
          name = NameOf(inner, Self());
        inner->Release();
      }
      VariantClear(&child);
    }
  }
  client->Release();
  return name;
}

class ProductAccessTest : public testing::Test {
 protected:
  ComApartment com;
  FakeMachine machine;
  ApplicationState application = LauncherTexts();
};

TEST_F(ProductAccessTest, TheCategoryListIsNamedAfterTheProductAndRenamedBeforeTheNewFocus) {
  machine.RegisterProduct("XP-100__200 Series");
  for (const char* key : {"opeg", "useg"})
    machine.AddCatalogue("XP-100__200 Series", key, "EN");
  machine.RegisterProduct("XP-200");
  machine.AddCatalogue("XP-200", "admg", "EN");
  Listening listening(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE);
  ASSERT_TRUE(listening.ok());

  std::string before;
  std::string after;
  std::vector<LauncherStep> steps = {
      [&](HWND window) {
        before = ListName(window);
        listening.events.clear();
        // Space chooses another product from anywhere in the window.
        PostMessageW(GetFocus() != nullptr ? GetFocus() : window, WM_KEYDOWN, VK_SPACE, 0);
      },
      [&](HWND window) { after = ListName(window); },
  };
  EXPECT_TRUE(RunLauncher(
      machine, application, "XP-100__200 Series", std::move(steps), [](CZindraDlg& window) {
        window.runProductSelection = [](const std::string&, const std::string&) {
          return std::optional<std::string>("XP-200");
        };
      }));
  EXPECT_EQ(before, "XP-100/200 Series");
  EXPECT_EQ(after, "XP-200");

  // The list's new name is told before its new item takes the focus.
  std::vector<std::string> told;
  for (const Heard& event : listening.events) {
    // The name box's new text is told of too, as of another object.
    if (event.event == EVENT_OBJECT_NAMECHANGE && event.object == kAccessibleListObject)
      told.push_back("name " + event.name);
    else if (event.event == EVENT_OBJECT_FOCUS)
      told.push_back("focus " + event.name);
  }
  EXPECT_EQ(told, (std::vector<std::string>{"name XP-200", "focus text 8"}));
}

// The dialog's window and what was heard when it had shown.
struct DialogRun {
  std::wstring title;
  HWND dialog = nullptr;
  HWND list = nullptr;
  int listId = 0;
  HWND focus = nullptr;
  LRESULT selected = LB_ERR;
  std::vector<Heard> heard;
  std::vector<Heard>* listening = nullptr;
};
DialogRun* dialogRun = nullptr;

void CALLBACK ReadDialog(HWND, UINT, UINT_PTR, DWORD) {
  if (dialogRun == nullptr || dialogRun->dialog != nullptr)
    return;
  HWND dialog = FindWindowW(L"#32770", dialogRun->title.c_str());
  if (dialog == nullptr)
    return;
  dialogRun->dialog = dialog;
  dialogRun->list = GetDlgItem(dialog, kProductListId);
  dialogRun->listId = GetDlgCtrlID(dialogRun->list);
  dialogRun->focus = GetFocus();
  dialogRun->selected = SendMessageW(dialogRun->list, LB_GETCURSEL, 0, 0);
  dialogRun->heard = *dialogRun->listening;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(ProductAccessTest, TheDialogFocusesThePreselectedEntry) {
  for (const char* product : {"A", "XP-100__200 Series", "ZX-9"}) {
    machine.RegisterProduct(product);
    machine.AddCatalogue(product, "opeg", "EN");
  }
  const std::unique_ptr<UiHostSource> source = MakeProgramUiHostSource(GetModuleHandleW(nullptr));
  UiHost* ui = source->Get();
  ASSERT_NE(ui, nullptr);
  Listening listening(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  ASSERT_TRUE(listening.ok());

  CModelSelect dialog(machine.services(), application);
  dialog.SetCurrentProduct("XP-100__200 Series");
  dialog.SetDialogLanguage("EN");
  DialogRun run{Wide(application.Text(4))};
  run.listening = &listening.events;
  dialogRun = &run;
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, &ReadDialog);
  EXPECT_EQ(dialog.DoModal(*ui), kDialogCancel);
  KillTimer(nullptr, timer);
  dialogRun = nullptr;

  ASSERT_NE(run.dialog, nullptr) << "the dialog never showed";
  ASSERT_EQ(run.selected, 1);
  EXPECT_EQ(run.listId, kProductListId);
  ASSERT_FALSE(run.heard.empty());
  // The last focus told is the preselected entry's, not the list's.
  const Heard& last = run.heard.back();
  EXPECT_EQ(last.window, run.list);
  EXPECT_EQ(last.object, OBJID_CLIENT);
  EXPECT_EQ(last.child, run.selected + 1);
  EXPECT_EQ(run.focus, run.list);
  if (RunningUnderWine()) {
    // Wine's MSAA has no object of its own for a list box's entries.
    std::cout << "Under Wine the entry's focus resolves to \"" << last.name << "\"\n";
    return;
  }
  EXPECT_EQ(last.name, "XP-100/200 Series");
}

}  // namespace
}  // namespace orlix::test
