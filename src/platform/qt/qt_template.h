#pragma once

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <cstdint>

#include "platform/dialog_spec.h"
#include "platform/host_window.h"
#include "platform/qt/qt_controls.h"

// Dialog templates in the Qt host: dialog units turned into pixels with the
// dialog font's base units, as the Windows dialog manager does, and the
// items a template holds (static text, icon, push button, list box), each a
// standard Qt widget placed like every other control of the host, mirrored
// in a right-to-left dialog. Every item shows the dialog font. Implements
// text, placement, the default button, list entries in insertion order and
// single selection. Lacks: item styles the templates don't use (owner-drawn
// items, multiple selection, sorting, combo boxes, edit fields).
namespace orlix {

// The horizontal base unit is the average width of the Latin letters, the
// vertical one the font's height; a dialog unit is a quarter and an eighth.
struct DialogBaseUnits {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// number * numerator / denominator rounded half away from zero, as Windows'
// MulDiv; -1 for a zero denominator, clamped to the 32-bit range.
[[nodiscard]] std::int32_t MulDivRounded(std::int64_t number, std::int64_t numerator,
                                         std::int64_t denominator);

// A dialog with a template, in dialog units, rather than a pixel size.
[[nodiscard]] bool IsTemplateDialog(const DialogSpec& spec);

// The face when the system lists it (case ignored), else the system font,
// at the template's points on the screen's logical dots per inch.
[[nodiscard]] QFont TemplateFont(const DialogSpec& spec);
[[nodiscard]] DialogBaseUnits BaseUnitsOf(const QFont& font);

// Left and top, width and height are each converted, as Windows creates a
// dialog's items, so the right edge follows from the rounded width.
[[nodiscard]] Rect DialogUnitsToPixels(Rect bounds, DialogBaseUnits units);
[[nodiscard]] Size DialogUnitsToPixels(Size size, DialogBaseUnits units);

// What every template item adds to a control: its id, and its list when it
// is a list box.
class QtTemplateItem : public QtControl {
 public:
  QtTemplateItem(QWidget& widget, QtControlParent& parent, const ControlSpec& spec);

  [[nodiscard]] std::int32_t id() const { return id_; }
  [[nodiscard]] virtual HostListBox* listBox() { return nullptr; }
  [[nodiscard]] virtual QPushButton* pushButton() { return nullptr; }
  [[nodiscard]] QWidget& itemWidget() const { return itemWidget_; }

  void SetFont(const Font* font, Redraw redraw) override;
  void SetLayoutRtl(bool rightToLeft) override;

 protected:
  // Places and shows the item in its dialog's font and direction.
  void StartItem(const ControlSpec& spec);

 private:
  QWidget& itemWidget_;
  QFont dialogFont_;
  std::int32_t id_ = 0;
};

// The item made from one template entry, owned by `dialog` as its Qt
// parent; both pointers are the same object.
struct MadeItem {
  QWidget* widget = nullptr;
  QtTemplateItem* item = nullptr;
};

[[nodiscard]] MadeItem MakeTemplateItem(QWidget& dialog, QtControlParent& parent,
                                        const TemplateItem& item, DialogBaseUnits units);

class QtLabelItem final : public QLabel, public QtTemplateItem {
 public:
  QtLabelItem(QWidget& dialog, QtControlParent& parent, const ControlSpec& spec, bool noPrefix);

  void SetText(std::string_view text) override;

 private:
  bool noPrefix_ = false;
};

class QtIconItem final : public QLabel, public QtTemplateItem {
 public:
  QtIconItem(QWidget& dialog, QtControlParent& parent, const ControlSpec& spec,
             std::uint16_t iconId);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowIcon();

  std::uint16_t iconId_ = 0;
};

class QtPushButtonItem final : public QPushButton, public QtTemplateItem {
 public:
  QtPushButtonItem(QWidget& dialog, QtControlParent& parent, const ControlSpec& spec,
                   bool defaultButton);

  void SetText(std::string_view text) override;
  [[nodiscard]] QPushButton* pushButton() override { return this; }
};

class QtListBoxItem final : public QListWidget, public QtTemplateItem, public HostListBox {
 public:
  QtListBoxItem(QWidget& dialog, QtControlParent& parent, const ControlSpec& spec,
                bool verticalScroll);

  [[nodiscard]] HostListBox* listBox() override { return this; }

  std::int32_t AddString(std::string_view text) override;
  [[nodiscard]] std::int32_t Count() const override;
  [[nodiscard]] std::string GetText(std::int32_t index) const override;
  void SetCurSel(std::int32_t index) override;
  [[nodiscard]] std::int32_t GetCurSel() const override;

 protected:
  [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace orlix
