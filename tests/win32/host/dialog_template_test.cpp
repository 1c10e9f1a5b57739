// The dialog templates of the resource script against the dialogs the core
// describes: the Win32 host runs the templates, the Qt host the core's
// descriptions, so the two must not drift apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/host/win32_resources.h"
#include "platform/win32/host/win32_text.h"
#include "startup/model_select.h"
#include "version/about_dlg.h"
#include "window/zindra_dlg.h"

namespace orlix {
namespace {

// One control as the template stores it. Its class and its text each come as a string or as an
// ordinal; the form not used stays empty or 0.
struct ParsedItem {
  std::uint32_t style = 0;
  Rect bounds;
  std::int32_t id = 0;
  std::uint16_t classOrdinal = 0;
  std::string className;
  std::string text;
  std::uint16_t textOrdinal = 0;
};

struct ParsedTemplate {
  std::uint32_t style = 0;
  Size size;
  std::string caption;
  std::uint16_t points = 0;
  std::string face;
  std::vector<ParsedItem> items;
};

// Reads a DLGTEMPLATEEX; nothing when the bytes run out.
class TemplateReader {
 public:
  explicit TemplateReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Walks the bytes once from front to back, so the order of the statements is the format itself
  // and unused fields must still be read. A read past the end gives 0 and sets failed_, which is
  // why one check after the loop is enough.
  std::optional<ParsedTemplate> Read() {
    ParsedTemplate parsed;
    if (Word() != 1 || Word() != 0xFFFF)
      return std::nullopt;
    Dword();  // help id
    Dword();  // extended style
    parsed.style = Dword();
    const std::uint16_t count = Word();
    const std::int16_t x = Short();
    const std::int16_t y = Short();
    // Braces evaluate their elements from left to right, so the width is read before the height.
    parsed.size = Size{Short(), Short()};
    static_cast<void>(x);
    static_cast<void>(y);
    std::uint16_t ordinal = 0;
    StringOrOrdinal(ordinal);  // menu
    StringOrOrdinal(ordinal);  // class
    parsed.caption = String();
    // The font fields are in the bytes only with this style bit; reading them without it would
    // take the first control's bytes for a font.
    if ((parsed.style & DS_SETFONT) != 0) {
      parsed.points = Word();
      Word();  // weight
      Word();  // italic and character set
      parsed.face = String();
    }
    for (std::uint16_t i = 0; i < count; ++i) {
      // Each control starts at a multiple of four from the template's start: 46 goes to 48, while
      // 48 stays.
      at_ = (at_ + 3) & ~std::size_t{3};
      ParsedItem item;
      Dword();  // help id
      Dword();  // extended style
      item.style = Dword();
      const std::int16_t left = Short();
      const std::int16_t top = Short();
      const std::int16_t width = Short();
      const std::int16_t height = Short();
      item.bounds = Rect{left, top, left + width, top + height};
      item.id = static_cast<std::int32_t>(Dword());
      item.className = StringOrOrdinal(item.classOrdinal);
      item.text = StringOrOrdinal(item.textOrdinal);
      // The right side runs first and steps over the count itself, so the jump starts behind it.
      at_ += Word();  // creation data
      parsed.items.push_back(item);
    }
    if (failed_)
      return std::nullopt;
    return parsed;
  }

 private:
  std::uint16_t Word() {
    if (at_ + 2 > bytes_.size()) {
      failed_ = true;
      return 0;
    }
    const auto value = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return value;
  }
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  std::uint32_t Dword() {
    // A statement of its own, because the operands of | have no fixed order and the low word comes
    // first.
    const std::uint32_t low = Word();
    return low | (std::uint32_t{Word()} << 16);
  }
  std::string String() {
    std::wstring text;
    // A failed read gives 0 as well, so text without a terminator ends the loop instead of running
    // on.
    for (std::uint16_t unit = Word(); unit != 0 && !failed_; unit = Word())
      text.push_back(static_cast<wchar_t>(unit));
    return NarrowFromDrawing(text);
  }
  std::string StringOrOrdinal(std::uint16_t& ordinal) {
    ordinal = 0;
    // Only looks ahead: 0xFFFF announces an ordinal in the next word, anything else is already the
    // first unit of a string.
    if (at_ + 2 <= bytes_.size() && bytes_[at_] == 0xFF && bytes_[at_ + 1] == 0xFF) {
      Word();
      ordinal = Word();
      return {};
    }
    return String();
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// Gives nothing both for a template missing from the running executable and for one the reader
// rejects. The bytes stay part of the loaded module, so they are neither copied nor freed.
std::optional<ParsedTemplate> TemplateOf(std::uint16_t id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, ResourceNumber(id), ResourceNumber(5));  // RT_DIALOG
  if (found == nullptr)
    return std::nullopt;
  const void* bytes = LockResource(LoadResource(module, found));
  if (bytes == nullptr)
    return std::nullopt;
  return TemplateReader({static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)})
      .Read();
}

constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kStaticClass = 0x0082;
constexpr std::uint16_t kListBoxClass = 0x0083;

void ExpectMatches(const ParsedTemplate& parsed, const DialogSpec& spec) {
  EXPECT_EQ(parsed.caption, spec.caption);
  EXPECT_EQ(parsed.size, spec.templateSize);
  EXPECT_EQ(parsed.face, spec.fontFace);
  EXPECT_EQ(parsed.points, spec.fontPoints);
  // Controls are compared by position, so the script must list them in the spec's order. The
  // assertion leaves this function before the loop could index past the shorter list.
  ASSERT_EQ(parsed.items.size(), spec.items.size());
  for (std::size_t i = 0; i < spec.items.size(); ++i) {
    SCOPED_TRACE(i);
    const TemplateItem& wanted = spec.items[i];
    const ParsedItem& item = parsed.items[i];
    EXPECT_EQ(item.bounds, wanted.bounds);
    EXPECT_EQ(item.id, wanted.id);
    EXPECT_EQ((item.style & WS_TABSTOP) != 0, wanted.tabStop);
    EXPECT_EQ((item.style & WS_BORDER) != 0, wanted.border);
    EXPECT_EQ((item.style & WS_VSCROLL) != 0, wanted.verticalScroll);
    EXPECT_NE(item.style & WS_VISIBLE, 0U);
    switch (wanted.kind) {
      case ControlKind::Button:
        EXPECT_EQ(item.classOrdinal, kButtonClass) << item.className;
        EXPECT_EQ(item.text, wanted.text);
        // The low four bits hold the button's type as a number, not as flags, so they are compared
        // whole.
        EXPECT_EQ(item.style & 0x0F, wanted.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case ControlKind::Static:
        EXPECT_EQ(item.classOrdinal, kStaticClass) << item.className;
        EXPECT_EQ(item.style & 0x1F, SS_LEFT);
        EXPECT_EQ((item.style & SS_NOPREFIX) != 0, wanted.noPrefix);
        break;
      case ControlKind::Icon:
        EXPECT_EQ(item.classOrdinal, kStaticClass) << item.className;
        EXPECT_EQ(item.style & 0x1F, SS_ICON);
        EXPECT_EQ(item.textOrdinal, wanted.iconId);
        break;
      case ControlKind::ListBox:
        EXPECT_EQ(item.classOrdinal, kListBoxClass) << item.className;
        break;
    }
  }
}

TEST(DialogTemplateTest, VersionInformationIsTheCoresDialog) {
  const std::optional<ParsedTemplate> parsed = TemplateOf(kVersionTemplate);
  ASSERT_TRUE(parsed.has_value());
  ExpectMatches(*parsed, CAboutDlg::Template());
  // WS_CAPTION is two bits, so the masked value is compared with the whole mask; a test for
  // nonzero would pass with one of them.
  EXPECT_EQ(parsed->style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
            static_cast<std::uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
}

TEST(DialogTemplateTest, ProductSelectionIsTheCoresDialogWithItsStyles) {
  const std::optional<ParsedTemplate> parsed = TemplateOf(kProductSelectionTemplate);
  ASSERT_TRUE(parsed.has_value());
  ExpectMatches(*parsed, CModelSelect::Template());
  EXPECT_EQ(parsed->style, 0x80C800C8U);
  // Needed although ExpectMatches compares the counts: its assertion ends only that function, and
  // the indexing below relies on three items.
  ASSERT_EQ(parsed->items.size(), 3U);
  EXPECT_EQ(parsed->items[0].style, 0x50A10103U);
  EXPECT_EQ(parsed->items[1].style, 0x50010000U);
  EXPECT_EQ(parsed->items[2].style, 0x50010000U);
}

TEST(DialogTemplateTest, LauncherWindowHasNoControlsAndNoMaximiseBox) {
  const std::optional<ParsedTemplate> parsed = TemplateOf(kLauncherTemplate);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->items.empty());
  EXPECT_NE(parsed->style & WS_MINIMIZEBOX, 0U);
  // On a window WS_MAXIMIZEBOX is the bit that means WS_TABSTOP on a control.
  EXPECT_EQ(parsed->style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0U);
  EXPECT_EQ(parsed->style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
            static_cast<std::uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
}

}  // namespace
}  // namespace orlix
