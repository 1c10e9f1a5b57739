#include "platform/qt/qt_template.h"

#include <QAccessible>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_fonts.h"
#include "platform/window_client.h"

namespace orlix {

namespace {

// As large a font as the other fonts of the host allow.
constexpr std::int32_t kLargestPixelSize = 2048;

// Tab passes over such a control, but a click still gives it the focus.
constexpr Qt::FocusPolicy kNoTabStop = Qt::ClickFocus;

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::int32_t Clamped32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// "&&" shows one "&"; a single "&" only marks the next letter.
QString WithoutMnemonics(const QString& text) {
  // "Save && E&xit" becomes "Save & Exit", and a lone "&" at the very end vanishes.
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      shown += u'&';
      ++i;
    }
  }
  return shown;
}

ControlSpec ControlSpecOf(const TemplateItem& item, DialogBaseUnits units) {
  ControlSpec spec;
  spec.kind = item.kind;
  spec.text = item.text;
  spec.rect = DialogUnitsToPixels(item.bounds, units);
  spec.id = item.id;
  spec.border = item.border;
  spec.tabStop = item.tabStop;
  return spec;
}

template <typename Widget, typename... Arguments>
MadeItem Make(Arguments&&... arguments) {
  // The dialog owns the widget as its Qt parent.
  auto widget = std::make_unique<Widget>(std::forward<Arguments>(arguments)...);
  // A second pointer to the same object, taken while the concrete type is still known. It owns
  // nothing and dangles once Qt deletes the widget.
  QtTemplateItem* item = widget.get();
  return MadeItem{widget.release(), item};
}

}  // namespace

// Rounds to the nearest whole number, halves away from zero: 15 / 2 gives 8 and -15 / 2 gives -8.
// It divides magnitudes and puts the sign back afterwards, since adding half the divisor to a
// negative product would round the wrong way. A zero denominator gives -1, and results beyond 32
// bits are pinned to the limits.
std::int32_t MulDivRounded(std::int64_t number, std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0)
    return -1;
  // Within 32 bits each, so the product fits in 64.
  const std::int64_t a = Clamped32(number);
  const std::int64_t b = Clamped32(numerator);
  const std::int64_t c = Clamped32(denominator);
  const std::int64_t product = a * b;
  const bool negative = (product < 0) != (c < 0);
  const std::uint64_t magnitude =
      product < 0 ? static_cast<std::uint64_t>(-product) : static_cast<std::uint64_t>(product);
  const std::uint64_t divisor =
      c < 0 ? static_cast<std::uint64_t>(-c) : static_cast<std::uint64_t>(c);
  const auto quotient = static_cast<std::int64_t>((magnitude + divisor / 2) / divisor);
  return Clamped32(negative ? -quotient : quotient);
}

bool IsTemplateDialog(const DialogSpec& spec) {
  return !spec.items.empty() || spec.templateSize.width > 0 || spec.templateSize.height > 0;
}

QFont TemplateFont(const DialogSpec& spec) {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  QFont font = system;
  const std::vector<FontDescription> listed = QtFontCatalog().EnumerateFamily(spec.fontFace);
  if (!listed.empty()) {
    font = QFont(QString::fromStdString(listed.front().faceName));
    // A font made from a family name alone comes with a default size of its own, so the system
    // font's size is carried over.
    font.setPointSizeF(system.pointSizeF());
  }
  // Applies to the system font too, when the face is not found. 9 points at 96 dpi become 9 * 96 /
  // 72 = 12 pixels; the lower bound is 1 because Qt refuses a pixel size of 0.
  if (spec.fontPoints > 0)
    font.setPixelSize(
        std::clamp(MulDivRounded(spec.fontPoints, ScreenDpiY(), 72), 1, kLargestPixelSize));
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  // Letters 350 wide in all give 350 / 26 = 13, then (13 + 1) / 2 = 7: the average of 6.7 rounded
  // to the nearest pixel.
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Windows' own rounding of the width over 52 letters.
  return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// The width is converted by itself, not the right edge, so items of equal size stay equal wherever
// they stand. With a base width of 6, an item from 1 to 2 starts at 1.5, rounded to 2, and is 2
// wide, so it ends at 4; converting its right edge would give 3.
Rect DialogUnitsToPixels(Rect bounds, DialogBaseUnits units) {
  const std::int32_t left = MulDivRounded(bounds.left, units.x, 4);
  const std::int32_t top = MulDivRounded(bounds.top, units.y, 8);
  const std::int32_t width = MulDivRounded(std::int64_t{bounds.right} - bounds.left, units.x, 4);
  const std::int32_t height = MulDivRounded(std::int64_t{bounds.bottom} - bounds.top, units.y, 8);
  return Rect{left, top, Clamped32(std::int64_t{left} + width),
              Clamped32(std::int64_t{top} + height)};
}

Size DialogUnitsToPixels(Size size, DialogBaseUnits units) {
  return Size{MulDivRounded(size.width, units.x, 4), MulDivRounded(size.height, units.y, 8)};
}

// The font is read from a widget that is already the dialog's child, so it reflects the dialog's
// font. BuildTemplate therefore has to set that font before it makes any item.
QtTemplateItem::QtTemplateItem(QWidget& widget, QtControlParent& parent, const ControlSpec& spec)
    : QtControl(widget, parent, spec),
      itemWidget_(widget),
      dialogFont_(widget.font()),
      id_(spec.id) {}

void QtTemplateItem::StartItem(const ControlSpec& spec) {
  itemWidget_.setFont(dialogFont_);
  itemWidget_.setLayoutDirection(LayoutRtl() ? Qt::RightToLeft : Qt::LeftToRight);
  Start(spec);
}

void QtTemplateItem::SetFont(const Font* font, Redraw redraw) {
  QtControl::SetFont(font, redraw);
  // The dialog's font is the fallback, so a null font brings back the one the item started with.
  itemWidget_.setFont(QFontOf(font, dialogFont_));
}

void QtTemplateItem::SetLayoutRtl(bool rightToLeft) {
  QtControl::SetLayoutRtl(rightToLeft);
  // Texts align to the right and scroll bars stand on the left.
  itemWidget_.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

MadeItem MakeTemplateItem(QWidget& dialog, QtControlParent& parent, const TemplateItem& item,
                          DialogBaseUnits units) {
  const ControlSpec spec = ControlSpecOf(item, units);
  // Static leaves the switch for the label at the end, which also takes a value outside the
  // enumerators, so each call yields an item.
  switch (item.kind) {
    case ControlKind::Icon:
      return Make<QtIconItem>(dialog, parent, spec, item.iconId);
    case ControlKind::Button:
      return Make<QtPushButtonItem>(dialog, parent, spec, item.defaultButton);
    case ControlKind::ListBox:
      return Make<QtListBoxItem>(dialog, parent, spec, item.verticalScroll);
    case ControlKind::Static:
      break;
  }
  return Make<QtLabelItem>(dialog, parent, spec, item.noPrefix);
}

QtLabelItem::QtLabelItem(QWidget& dialog, QtControlParent& parent, const ControlSpec& spec,
                         bool noPrefix)
    : QLabel(&dialog), QtTemplateItem(*this, parent, spec), noPrefix_(noPrefix) {
  // Plain text: markup in a product name or a version is shown as typed.
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::NoFocus);
  if (spec.border)
    setFrameShape(QFrame::Box);
  // A QLabel without a buddy draws "&" as it is, so the marks are taken out here: "R&D" shows as
  // "RD" unless the item asks for no prefix handling.
  QLabel::setText(noPrefix_ ? ToQString(spec.text) : WithoutMnemonics(ToQString(spec.text)));
  StartItem(spec);
}

void QtLabelItem::SetText(std::string_view text) {
  QtTemplateItem::SetText(text);
  QLabel::setText(noPrefix_ ? ToQString(text) : WithoutMnemonics(ToQString(text)));
}

QtIconItem::QtIconItem(QWidget& dialog, QtControlParent& parent, const ControlSpec& spec,
                       std::uint16_t iconId)
    : QLabel(&dialog), QtTemplateItem(*this, parent, spec), iconId_(iconId) {
  setFocusPolicy(Qt::NoFocus);
  setScaledContents(true);
  if (spec.border)
    setFrameShape(QFrame::Box);
  StartItem(spec);
  // Qt holds back the resize event of a hidden widget until it is shown, so a first picture is
  // chosen here; resizeEvent chooses again for the new size.
  ShowIcon();
}

void QtIconItem::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowIcon();
}

void QtIconItem::ShowIcon() {
  // The smallest drawing at least as large as the item, so it is only ever
  // scaled down; else the largest there is.
  const int wanted =
      static_cast<int>(std::lround(std::max(width(), height()) * devicePixelRatioF()));
  const QDir sizes(QStringLiteral(":/orlix/ICONSET/%1").arg(iconId_));
  QString chosen;
  int chosenSize = 0;
  for (const QString& entry : sizes.entryList(QDir::Files)) {
    bool isNumber = false;
    const int size = entry.toInt(&isNumber);
    if (!isNumber || size <= 0)
      continue;
    // Works in any order, which matters because names sort as text. For a wanted 40 and the
    // entries 16, 256, 32, 48, it takes 16, then 256, passes over 32 and ends at 48.
    const bool better = chosen.isEmpty() || (chosenSize < wanted && size > chosenSize) ||
                        (size >= wanted && size < chosenSize);
    if (better) {
      chosen = sizes.filePath(entry);
      chosenSize = size;
    }
  }
  // Without a usable entry in the set, the plain icon resource of the same number is shown, scaled
  // to the item.
  QPixmap pixmap(chosen.isEmpty() ? QStringLiteral(":/orlix/ICON/%1").arg(iconId_) : chosen);
  setPixmap(pixmap);
}

QtPushButtonItem::QtPushButtonItem(QWidget& dialog, QtControlParent& parent,
                                   const ControlSpec& spec, bool defaultButton)
    : QPushButton(&dialog), QtTemplateItem(*this, parent, spec) {
  setFocusPolicy(spec.tabStop ? Qt::StrongFocus : kNoTabStop);
  // "&" marks the mnemonic, as on Windows.
  QPushButton::setText(ToQString(spec.text));
  setDefault(defaultButton);
  // Copied out because `spec` is just a reference and may be gone by the time of a click.
  const std::int32_t id = spec.id;
  connect(this, &QAbstractButton::clicked, this, [this, id] { owner().ControlCommand(id); });
  StartItem(spec);
}

void QtPushButtonItem::SetText(std::string_view text) {
  QtTemplateItem::SetText(text);
  QPushButton::setText(ToQString(text));
}

QtListBoxItem::QtListBoxItem(QWidget& dialog, QtControlParent& parent, const ControlSpec& spec,
                             bool verticalScroll)
    : QListWidget(&dialog), QtTemplateItem(*this, parent, spec) {
  setFocusPolicy(spec.tabStop ? Qt::StrongFocus : kNoTabStop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows must stay in the order added, or the indexes AddString returns would come to mean other
  // entries.
  setSortingEnabled(false);
  setVerticalScrollBarPolicy(verticalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Entries are clipped, as in a Windows list box, not shortened.
  setTextElideMode(Qt::ElideNone);
  setFrameShape(spec.border ? QFrame::StyledPanel : QFrame::NoFrame);
  StartItem(spec);
}

namespace {

// An entry's own bytes: its shown text replaces what is not UTF-8.
constexpr int kEntryBytesRole = Qt::UserRole;

}  // namespace

std::int32_t QtListBoxItem::AddString(std::string_view text) {
  // Passing the list as parent appends the entry and hands over its ownership, so the new index is
  // the last row.
  auto* entry = new QListWidgetItem(ToQString(text), this);
  entry->setData(kEntryBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  return count() - 1;
}

std::int32_t QtListBoxItem::Count() const {
  return count();
}

// An index out of range gives an empty string, which looks the same as an empty entry; Count tells
// the two apart.
std::string QtListBoxItem::GetText(std::int32_t index) const {
  const QListWidgetItem* entry = index >= 0 && index < count() ? item(index) : nullptr;
  return entry != nullptr ? entry->data(kEntryBytesRole).toByteArray().toStdString()
                          : std::string();
}

void QtListBoxItem::SetCurSel(std::int32_t index) {
  // Any index out of range, such as -1, means no selection. Qt tracks the current entry and the
  // selected one separately, so both are cleared.
  if (index < 0 || index >= count()) {
    setCurrentItem(nullptr);
    clearSelection();
    return;
  }
  setCurrentRow(index);
  scrollToItem(item(index));
}

std::int32_t QtListBoxItem::GetCurSel() const {
  // Asks for the selection, not the current row, since Qt can hold a row as current without its
  // being selected.
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

QItemSelectionModel::SelectionFlags QtListBoxItem::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
  // A single-selection list box keeps its entry: a click beside the
  // entries, or with Ctrl on the selected one, leaves it selected.
  const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect) ||
      command.testFlag(QItemSelectionModel::Toggle))
    return QItemSelectionModel::NoUpdate;
  return command;
}

void QtListBoxItem::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // Qt tells of the list taking the focus after this, and of an entry only
  // when the current one changes while the list has the focus. A Windows
  // list box tells of the entry it is on as it takes the focus, so that a
  // screen reader says the entry rather than the list; so does this, once
  // Qt has told of the list.
  QTimer::singleShot(0, this, [this] {
    const QModelIndex current = currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || !current.isValid())
      return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current.row());
    QAccessible::updateAccessibility(&focus);
  });
}

// The dialog's own part of a template: its font, size and items.
void QtDialogWindow::BuildTemplate(const DialogSpec& spec) {
  const QFont font = TemplateFont(spec);
  setFont(font);
  const DialogBaseUnits units = BaseUnitsOf(font);
  const Size client = DialogUnitsToPixels(spec.templateSize, units);
  // The user cannot resize the dialog. A negative size becomes 0, and a huge one stops at the
  // largest Qt accepts.
  setFixedSize(std::clamp(client.width, 0, QWIDGETSIZE_MAX),
               std::clamp(client.height, 0, QWIDGETSIZE_MAX));
  for (const TemplateItem& item : spec.items) {
    const MadeItem made = MakeTemplateItem(*this, *this, item, units);
    children_.push_back(Child{made.widget, made.item, made.item});
    // The first button marked as default gives the id; later ones do not replace it.
    if (item.kind == ControlKind::Button && item.defaultButton && !defaultButtonId_)
      defaultButtonId_ = item.id;
  }
}

HostWindow* QtDialogWindow::Item(std::int32_t id) {
  QtTemplateItem* item = TemplateItemOf(id);
  return item;
}

HostListBox* QtDialogWindow::ListBox(std::int32_t id) {
  QtTemplateItem* item = TemplateItemOf(id);
  return item != nullptr ? item->listBox() : nullptr;
}

QtTemplateItem* QtDialogWindow::TemplateItemOf(std::int32_t id) const {
  for (const Child& child : children_) {
    // The widget is tested before the item is used, because both are one object and the item
    // pointer is not reset when Qt deletes it. If an id occurs twice, the item made first is
    // found.
    if (child.item != nullptr && !child.widget.isNull() && child.item->id() == id)
      return child.item;
  }
  return nullptr;
}

void QtDialogWindow::PressDefaultButton() {
  // Without a default button Enter means OK, as the Windows dialog manager
  // has it.
  const std::int32_t id = defaultButtonId_.value_or(kDialogOk);
  QtTemplateItem* item = TemplateItemOf(id);
  // A disabled default item swallows the key; nothing is sent to the client in its place.
  if (item != nullptr && !item->itemWidget().isEnabled())
    return;
  // click() runs the same signal as the mouse, so the command is sent once, by the button. If the
  // id belongs to no item, or to one that is not a button, the client gets the command directly; a
  // dialog without an OK button can thus still be confirmed.
  if (QPushButton* button = item != nullptr ? item->pushButton() : nullptr) {
    button->click();
    return;
  }
  client_.OnCommand(id);
}

}  // namespace orlix
