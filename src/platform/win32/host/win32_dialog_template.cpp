/*
 * Turns a DialogSpec into the word stream of a DLGTEMPLATE: a fixed header, the caption, an
 * optional font, then one record per item. BuildDialogTemplate decides the frame style and the
 * order of the fields, TemplateWriter appends them as 16-bit words, and ItemStyle gives an item
 * its style and class. The dialog manager reads the stream strictly in order, so one field added
 * or dropped shifts all that follow.
 */
#include "platform/win32/host/win32_dialog_template.h"

#include <string>

#include "platform/win32/host/win32_host_text.h"

namespace orlix {

namespace {

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;

class TemplateWriter {
 public:
  void Word(WORD value) { words_.push_back(value); }
  // Low word first, as a little-endian DWORD lies in memory: 0x80000000 becomes 0x0000, 0x8000.
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Short(std::int32_t value) { Word(static_cast<WORD>(static_cast<std::int16_t>(value))); }
  // An empty text still writes its terminator, since the field itself can't be left out.
  void Text(const std::string& text) {
    for (const wchar_t unit : win32_host::ToWide(text))
      Word(static_cast<WORD>(unit));
    Word(0);
  }
  // Item records must start on a DWORD boundary: after 15 words one zero word is added, after 14
  // none.
  void AlignToDword() {
    if (words_.size() % 2 != 0)
      Word(0);
  }
  std::vector<WORD> Take() { return std::move(words_); }

 private:
  std::vector<WORD> words_;
};

DWORD ItemStyle(const TemplateItem& item, WORD& atom) {
  DWORD style = WS_CHILD | WS_VISIBLE;
  if (item.tabStop)
    style |= WS_TABSTOP;
  if (item.border)
    style |= WS_BORDER;
  if (item.verticalScroll)
    style |= WS_VSCROLL;
  switch (item.kind) {
    case ControlKind::Button:
      atom = kButtonAtom;
      return style | static_cast<DWORD>(item.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    case ControlKind::ListBox:
      atom = kListBoxAtom;
      // Entries are appended by position, which the sort style never
      // reorders.
      return style | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT;
    case ControlKind::Icon:
      atom = kStaticAtom;
      return style | SS_ICON;
    case ControlKind::Static:
      break;
  }
  atom = kStaticAtom;
  return style | SS_LEFT | (item.noPrefix ? SS_NOPREFIX : 0u);
}

}  // namespace

bool HasTemplateItems(const DialogSpec& spec) {
  return !spec.items.empty() || spec.templateSize.width > 0 || spec.templateSize.height > 0;
}

std::vector<WORD> BuildDialogTemplate(const DialogSpec& spec) {
  const bool items = HasTemplateItems(spec);
  // The style flag and the font words after the caption must agree: the reader expects a size and
  // a face exactly when DS_SETFONT is set.
  const bool font = items && !spec.fontFace.empty();
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  if (!items)
    style |= WS_MINIMIZEBOX;
  if (font)
    style |= DS_SETFONT | DS_FIXEDSYS;

  TemplateWriter out;
  out.Dword(style);
  out.Dword(0);
  out.Word(static_cast<WORD>(spec.items.size()));
  out.Short(0);
  out.Short(0);
  // A window without items gets its client size in pixels once it exists.
  out.Short(items ? spec.templateSize.width : 0);
  out.Short(items ? spec.templateSize.height : 0);
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(spec.caption);
  if (font) {
    out.Short(spec.fontPoints);
    out.Text(spec.fontFace);
  }
  for (const TemplateItem& item : spec.items) {
    out.AlignToDword();
    WORD atom = kStaticAtom;
    out.Dword(ItemStyle(item, atom));
    out.Dword(0);
    out.Short(item.bounds.left);
    out.Short(item.bounds.top);
    out.Short(item.bounds.width());
    out.Short(item.bounds.height());
    out.Word(static_cast<WORD>(static_cast<std::int16_t>(item.id)));
    // 0xFFFF marks the next word as a class ordinal rather than the first letter of a class name.
    out.Word(0xFFFF);
    out.Word(atom);
    if (item.kind == ControlKind::Icon) {
      out.Word(0xFFFF);
      out.Word(item.iconId);
    } else {
      out.Text(item.text);
    }
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace orlix
