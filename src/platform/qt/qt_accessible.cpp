#include "platform/qt/qt_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/qt/qt_dialog_window.h"

namespace orlix {

namespace {

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One published item: a button the window paints.
class PaintedButton final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PaintedButton(QtAccessibleItems& items, int index) : items_(&items), index_(index) {}

  [[nodiscard]] bool isValid() const override { return Item() != nullptr; }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override {
    return items_.isNull() ? nullptr : items_->dialog().windowHandle();
  }
  [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override {
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return items_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(&items_->dialog());
  }
  [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
    return -1;
  }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    const AccessibleItem* item = Item();
    if (item == nullptr)
      return {};
    switch (kind) {
      case QAccessible::Name:
        return ToQString(item->name);
      case QAccessible::Description:
        return ToQString(item->description);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
  [[nodiscard]] QRect rect() const override {
    return Item() != nullptr ? items_->ScreenRect(index_) : QRect();
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Button; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state;
    if (Item() == nullptr) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.focused = items_->Focused() == index_;
    state.offscreen = items_->CutOff(index_);
    state.invisible = !items_->dialog().isVisible();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  [[nodiscard]] QStringList actionNames() const override {
    return Item() != nullptr ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& actionName) override {
    if (actionName == pressAction() && Item() != nullptr)
      items_->Press(index_);
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString& /*actionName*/) const override {
    return {};
  }

 private:
  [[nodiscard]] const AccessibleItem* Item() const {
    return items_.isNull() ? nullptr : items_->At(index_);
  }

  QPointer<QtAccessibleItems> items_;
  int index_;
};

// The dialog: its published items, then its child widgets.
class AccessibleDialog final : public QAccessibleWidget {
 public:
  AccessibleDialog(QWidget* dialog, QtAccessibleItems* items)
      : QAccessibleWidget(dialog, QAccessible::Dialog), items_(items) {}

  [[nodiscard]] int childCount() const override {
    return ItemCount() + QAccessibleWidget::childCount();
  }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (index < 0)
      return nullptr;
    const int count = ItemCount();
    if (index < count)
      return items_->Interface(index);
    return QAccessibleWidget::child(index - count);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* item) const override {
    if (!items_.isNull()) {
      if (const int index = items_->IndexOf(item); index >= 0)
        return index;
    }
    const int index = QAccessibleWidget::indexOfChild(item);
    return index < 0 ? -1 : index + ItemCount();
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y))
      return widget;
    for (int index = 0; index < ItemCount(); ++index) {
      if (items_->ScreenRect(index).contains(x, y))
        return items_->Interface(index);
    }
    return nullptr;
  }
  // The highlight is where Enter and the arrows act, whichever control has
  // the keyboard.
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    if (!items_.isNull() && items_->Focused() >= 0)
      return items_->Interface(items_->Focused());
    return QAccessibleWidget::focusChild();
  }

 private:
  [[nodiscard]] int ItemCount() const { return items_.isNull() ? 0 : items_->Count(); }

  QPointer<QtAccessibleItems> items_;
};

class StaticBox final : public QAccessibleWidget {
 public:
  explicit StaticBox(QWidget* box) : QAccessibleWidget(box, QAccessible::StaticText) {}
};

// Qt's accessibility cache owns what a factory gives.
QAccessibleInterface* HostFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("QDialog")) {
    if (auto* dialog = dynamic_cast<QtDialogWindow*>(object))
      return std::make_unique<AccessibleDialog>(dialog, &dialog->AccessibleItems()).release();
  } else if (className == QLatin1String("QWidget")) {
    if (auto* box = dynamic_cast<QtStaticControl*>(object))
      return std::make_unique<StaticBox>(box).release();
  }
  return nullptr;
}

int factoryUsers = 0;

}  // namespace

QtAccessibleItems::QtAccessibleItems(QWidget& dialog, QtControlParent& geometry,
                                     WindowClient& client)
    : dialog_(dialog), geometry_(geometry), client_(client) {}

QtAccessibleItems::~QtAccessibleItems() {
  DropInterfaces();
}

void QtAccessibleItems::DropInterfaces() {
  for (const QAccessible::Id id : interfaces_) {
    if (id != 0 && QAccessible::accessibleInterface(id) != nullptr)
      QAccessible::deleteAccessibleInterface(id);
  }
  interfaces_.clear();
}

void QtAccessibleItems::Set(std::vector<AccessibleItem> items, std::int32_t focused) {
  const int newFocus =
      focused >= 0 && static_cast<std::size_t>(focused) < items.size() ? focused : -1;
  const bool listChanged = items != items_;
  const bool focusChanged = newFocus != focused_;
  if (listChanged) {
    // Their objects describe the old list; assistive technologies ask anew.
    DropInterfaces();
    items_ = std::move(items);
  }
  focused_ = newFocus;
  if (listChanged) {
    QAccessibleEvent reorder(&dialog_, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
  if ((listChanged || focusChanged) && focused_ >= 0) {
    QAccessibleEvent focus(&dialog_, QAccessible::Focus);
    focus.setChild(focused_);
    QAccessible::updateAccessibility(&focus);
  }
}

const AccessibleItem* QtAccessibleItems::At(int index) const {
  if (index < 0 || index >= Count())
    return nullptr;
  return &items_[static_cast<std::size_t>(index)];
}

QRect QtAccessibleItems::ScreenRect(int index) const {
  const AccessibleItem* item = At(index);
  if (item == nullptr)
    return {};
  const Rect& logical = item->rect;
  const int width = std::max(logical.right - logical.left, 0);
  const int height = std::max(logical.bottom - logical.top, 0);
  // As a child of a mirrored window: (L, R) sits at (W - R, W - L).
  const int left =
      geometry_.MirrorsChildren() ? geometry_.ClientWidth() - logical.right : logical.left;
  return QRect(dialog_.mapToGlobal(QPoint(left, logical.top)), QSize(width, height));
}

bool QtAccessibleItems::CutOff(int index) const {
  const AccessibleItem* item = At(index);
  if (item == nullptr)
    return true;
  const Rect& logical = item->rect;
  return logical.left < 0 || logical.top < 0 || logical.right > dialog_.width() ||
         logical.bottom > dialog_.height();
}

void QtAccessibleItems::Press(int index) {
  if (At(index) == nullptr)
    return;
  QPointer<QtAccessibleItems> self(this);
  QTimer::singleShot(0, this, [self, index] {
    if (!self.isNull())
      self->client_.OnAccessiblePress(index);
  });
}

QAccessibleInterface* QtAccessibleItems::Interface(int index) {
  if (At(index) == nullptr)
    return nullptr;
  if (interfaces_.size() < items_.size())
    interfaces_.resize(items_.size(), 0);
  QAccessible::Id& id = interfaces_[static_cast<std::size_t>(index)];
  if (id != 0) {
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(id))
      return known;
  }
  // The cache owns it until DropInterfaces.
  QAccessibleInterface* made = std::make_unique<PaintedButton>(*this, index).release();
  id = QAccessible::registerAccessibleInterface(made);
  return made;
}

int QtAccessibleItems::IndexOf(const QAccessibleInterface* item) const {
  if (item == nullptr)
    return -1;
  for (std::size_t index = 0; index < interfaces_.size(); ++index) {
    if (interfaces_[index] != 0 && QAccessible::accessibleInterface(interfaces_[index]) == item)
      return static_cast<int>(index);
  }
  return -1;
}

void AcquireAccessibleFactory(QWidget& dialog) {
  if (factoryUsers++ == 0)
    QAccessible::installFactory(HostFactory);
  RenewAccessibleObject(dialog);
}

void RenewAccessibleObject(QWidget& widget) {
  QAccessibleInterface* known = QAccessible::queryAccessibleInterface(&widget);
  if (known != nullptr && dynamic_cast<AccessibleDialog*>(known) == nullptr &&
      dynamic_cast<StaticBox*>(known) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void ReleaseAccessibleFactory() {
  if (--factoryUsers == 0)
    QAccessible::removeFactory(HostFactory);
}

}  // namespace orlix
