/*
 * Tells assistive technologies about content that a dialog paints itself instead of building it
 * from widgets: a heading and a list of items. QtAccessibleItems holds that content, and thin
 * interface objects look it up again when asked, so they keep no copy of it. The objects are made
 * on demand, registered in Qt's accessibility cache and remembered by id. Changes come in through
 * the setters, which store the new state first and then send Qt's events. A factory places the
 * painted objects before the dialog's child widgets, and an update filter holds back widget focus
 * events that would compete with the highlighted item. AcquireAccessibleFactory() and
 * ReleaseAccessibleFactory() count the users of these process-wide hooks, so calls to them must be
 * paired.
 */
#include "platform/qt/qt_accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QKeySequence>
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

// The dialog of a widget, when it is one that publishes items.
QtAccessibleItems* ItemsOf(const QObject* object) {
  // A null object also ends here, since qobject_cast passes null through.
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (widget == nullptr)
    return nullptr;
  // window() climbs to the top-level ancestor, or gives the widget itself if it is one, so a
  // dialog and the buttons in it lead to the same items.
  auto* dialog = dynamic_cast<QtDialogWindow*>(widget->window());
  return dialog != nullptr ? &dialog->AccessibleItems() : nullptr;
}

// What the painted objects share: no widget of their own, no children
// unless they say so, and the dialog's window.
class PaintedObject : public QAccessibleInterface {
 public:
  explicit PaintedObject(QtAccessibleItems& items) : items_(&items) {}

  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override {
    return items_.isNull() ? nullptr : items_->dialog().windowHandle();
  }
  [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override {
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
    return -1;
  }
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

 protected:
  [[nodiscard]] QtAccessibleItems* items() const { return items_.data(); }
  [[nodiscard]] QAccessibleInterface* Dialog() const {
    // Asks Qt's cache, which makes the dialog's interface if there is none yet, so parent() gives
    // the same object that Qt uses for the dialog.
    return items_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(&items_->dialog());
  }
  [[nodiscard]] static QAccessible::State Invalid() {
    QAccessible::State state;
    state.invalid = true;
    return state;
  }
  [[nodiscard]] QAccessible::State Shown() const {
    QAccessible::State state;
    state.invisible = items_.isNull() || !items_->dialog().isVisible();
    return state;
  }

 private:
  // Becomes null when the items object is destroyed, which can happen while a client still asks
  // this interface. Everything that goes through it must check for null first.
  QPointer<QtAccessibleItems> items_;
};

// One published item: a button the window paints, an item of the list.
class PaintedItem final : public PaintedObject, public QAccessibleActionInterface {
 public:
  // Keeps only the position, not a pointer to the item: Set() replaces the whole vector, and a
  // pointer into the old one would dangle.
  PaintedItem(QtAccessibleItems& items, int index) : PaintedObject(items), index_(index) {}

  [[nodiscard]] bool isValid() const override { return Item() != nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return items() != nullptr ? items()->List() : nullptr;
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
  [[nodiscard]] QRect rect() const override {
    // A non-null Item() implies a non-null items(), so the one check covers both.
    return Item() != nullptr ? items()->ScreenRect(index_) : QRect();
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
  [[nodiscard]] QAccessible::State state() const override {
    if (Item() == nullptr)
      return Invalid();
    QAccessible::State state = Shown();
    state.focusable = true;
    state.selectable = true;
    // The highlighted item stays selected while the window is inactive, but counts as focused only
    // while the window is active too.
    const bool highlighted = items()->Focused() == index_;
    state.selected = highlighted;
    state.focused = highlighted && items()->HoldsFocus();
    state.offscreen = items()->CutOff(index_);
    return state;
  }

  // The conversion to the action base must come before the one to void*. With two base classes
  // that part of the object lies at another address than `this`, and Qt casts the void* straight
  // back to QAccessibleActionInterface.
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
      items()->Press(index_);
  }
  // Enter opens the highlighted item; the highlight is the focus.
  [[nodiscard]] QStringList keyBindingsForAction(const QString& actionName) const override {
    if (actionName != pressAction() || Item() == nullptr)
      return {};
    return {QKeySequence(Qt::Key_Return).toString(QKeySequence::PortableText)};
  }

 private:
  [[nodiscard]] const AccessibleItem* Item() const {
    return items() != nullptr ? items()->At(index_) : nullptr;
  }

  int index_;
};

// The published items together.
class PaintedList final : public PaintedObject {
 public:
  using PaintedObject::PaintedObject;

  // An empty list is invalid, which matches List() giving no interface when there are no items. A
  // list interface made earlier may stay registered meanwhile and becomes valid again with the
  // next items.
  [[nodiscard]] bool isValid() const override { return Count() > 0; }
  [[nodiscard]] QAccessibleInterface* parent() const override { return Dialog(); }
  [[nodiscard]] int childCount() const override { return Count(); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    return items() != nullptr ? items()->Interface(index) : nullptr;
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* item) const override {
    return items() != nullptr ? items()->IndexOf(item) : -1;
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    // Where rectangles overlap, the item with the lowest index wins. Count() is 0 once the items
    // object is gone, so the body can use items() unchecked.
    for (int index = 0; index < Count(); ++index) {
      if (items()->ScreenRect(index).contains(x, y))
        return items()->Interface(index);
    }
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    if (items() == nullptr || !items()->HoldsFocus())
      return nullptr;
    // HoldsFocus() is true only with a focused index of 0 or more, so this never asks for item -1.
    return items()->Interface(items()->Focused());
  }
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && items() != nullptr ? items()->ListName() : QString();
  }
  [[nodiscard]] QRect rect() const override {
    return items() != nullptr ? items()->ListRect() : QRect();
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::List; }
  [[nodiscard]] QAccessible::State state() const override {
    if (!isValid())
      return Invalid();
    return Shown();
  }

 private:
  [[nodiscard]] int Count() const { return items() != nullptr ? items()->Count() : 0; }
};

// The painted title.
class PaintedHeading final : public PaintedObject {
 public:
  using PaintedObject::PaintedObject;

  [[nodiscard]] bool isValid() const override {
    return items() != nullptr && !items()->Heading().isEmpty();
  }
  [[nodiscard]] QAccessibleInterface* parent() const override { return Dialog(); }
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && isValid() ? items()->Heading() : QString();
  }
  [[nodiscard]] QRect rect() const override { return isValid() ? items()->HeadingRect() : QRect(); }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::StaticText; }
  [[nodiscard]] QAccessible::State state() const override {
    if (!isValid())
      return Invalid();
    QAccessible::State state = Shown();
    state.readOnly = true;
    return state;
  }
};

// The dialog: the painted heading and list, then its child widgets.
class AccessibleDialog final : public QAccessibleWidget {
 public:
  AccessibleDialog(QWidget* dialog, QtAccessibleItems* items)
      : QAccessibleWidget(dialog, QAccessible::Dialog), items_(items) {}

  // Painted objects take the first indexes and widgets follow. With a heading, a list and two
  // buttons there are 4 children, and child(3) becomes the base class's child(1). Without a
  // heading the list moves to index 0 and the same button to 2. child() and indexOfChild() must
  // shift by the same Painted() size, or the two would disagree.
  [[nodiscard]] int childCount() const override {
    return static_cast<int>(Painted().size()) + QAccessibleWidget::childCount();
  }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (index < 0)
      return nullptr;
    const std::vector<QAccessibleInterface*> painted = Painted();
    const int count = static_cast<int>(painted.size());
    if (index < count)
      return painted[static_cast<std::size_t>(index)];
    return QAccessibleWidget::child(index - count);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* item) const override {
    const std::vector<QAccessibleInterface*> painted = Painted();
    // Comparing pointers works because HeadingLabel() and List() return the registered object
    // again instead of making a new one.
    if (const auto at = std::find(painted.begin(), painted.end(), item); at != painted.end())
      return static_cast<int>(at - painted.begin());
    const int index = QAccessibleWidget::indexOfChild(item);
    return index < 0 ? -1 : index + static_cast<int>(painted.size());
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    // Child widgets are drawn over the dialog's own painting, so they are tried first.
    if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y))
      return widget;
    for (QAccessibleInterface* painted : Painted()) {
      if (painted->rect().contains(x, y))
        return painted;
    }
    return nullptr;
  }
  // The highlight is where Enter and the arrows act, whichever control has
  // the keyboard.
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    // Gives the list rather than the item; the list's own focusChild() then leads on to the
    // highlighted item.
    if (!items_.isNull() && items_->HoldsFocus())
      return items_->List();
    return QAccessibleWidget::focusChild();
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // Only one object may claim the focus, and here the highlighted item does.
    if (!items_.isNull() && items_->HoldsFocus())
      state.focused = false;
    return state;
  }

 private:
  [[nodiscard]] std::vector<QAccessibleInterface*> Painted() const {
    std::vector<QAccessibleInterface*> painted;
    if (items_.isNull())
      return painted;
    // The order of these two pushes is the order in which a screen reader meets them. Either is
    // left out while it has no content.
    if (QAccessibleInterface* heading = items_->HeadingLabel())
      painted.push_back(heading);
    if (QAccessibleInterface* list = items_->List())
      painted.push_back(list);
    return painted;
  }

  QPointer<QtAccessibleItems> items_;
};

// A static text control of a dialog, reported with the StaticText role and with its name trimmed.
class StaticBox final : public QAccessibleWidget {
 public:
  explicit StaticBox(QWidget* box) : QAccessibleWidget(box, QAccessible::StaticText) {}

  // The box may pad its text with a blank; a screen reader need not say it.
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    const QString text = QAccessibleWidget::text(kind);
    return kind == QAccessible::Name ? text.trimmed() : text;
  }
};

// A push button of a dialog, which does not claim the accessible focus
// while its dialog's published item holds it.
class ControlButton final : public QAccessibleWidget {
 public:
  explicit ControlButton(QAbstractButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // The constructor accepts nothing but a QAbstractButton, so the static cast here and the one
    // in doAction() hold.
    const auto* button = static_cast<const QAbstractButton*>(widget());
    state.pressed = button->isDown();
    if (const QtAccessibleItems* items = ItemsOf(button); items != nullptr && items->HoldsFocus())
      state.focused = false;
    return state;
  }
  [[nodiscard]] QStringList actionNames() const override {
    // A disabled button offers no press action, and doAction() checks again because the button may
    // have been disabled since the names were read.
    if (!widget()->isEnabled())
      return QAccessibleWidget::actionNames();
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& actionName) override {
    if (actionName != pressAction()) {
      QAccessibleWidget::doAction(actionName);
      return;
    }
    // animateClick() shows the button pressed and releases it by a timer, so the click arrives
    // only after this call has returned.
    if (widget()->isEnabled())
      static_cast<QAbstractButton*>(widget())->animateClick();
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString& actionName) const override {
    // Only a QtButtonControl with a shortcut of its own answers here; other actions and buttons
    // without one fall back to Qt's answer.
    const auto* button = dynamic_cast<const QtButtonControl*>(widget());
    if (actionName != pressAction() || button == nullptr || button->shortcut().empty())
      return QAccessibleWidget::keyBindingsForAction(actionName);
    return {QString::fromStdString(button->shortcut())};
  }
};

// Qt's accessibility cache owns what a factory gives.
QAccessibleInterface* HostFactory(const QString& className, QObject* object) {
  // Qt asks with the name of the object's class and then of each base class in turn, so these Qt
  // names are reached for derived classes too. The dynamic_cast then picks out the host's own
  // types. Returning null lets Qt go on looking, and other widgets keep their standard interface.
  if (className == QLatin1String("QDialog")) {
    if (auto* dialog = dynamic_cast<QtDialogWindow*>(object))
      return std::make_unique<AccessibleDialog>(dialog, &dialog->AccessibleItems()).release();
  } else if (className == QLatin1String("QWidget")) {
    if (auto* box = dynamic_cast<QtStaticControl*>(object))
      return std::make_unique<StaticBox>(box).release();
  } else if (className == QLatin1String("QAbstractButton")) {
    if (auto* button = dynamic_cast<QtButtonControl*>(object))
      return std::make_unique<ControlButton>(button).release();
  }
  return nullptr;
}

// Qt's own focus events for the widgets of a dialog whose published item
// holds the focus would tell of a second focus; the rest go on as Qt
// would send them.
QAccessible::UpdateHandler previousHandler = nullptr;

// Painted objects return null from object(), so the focus events sent for them pass the first test
// and are not swallowed. The second test looks at Focused() and not HoldsFocus(), so widget focus
// events are dropped even while the dialog is inactive.
void FilterUpdate(QAccessibleEvent* event) {
  if (event->type() == QAccessible::Focus && event->object() != nullptr) {
    if (const QtAccessibleItems* items = ItemsOf(event->object());
        items != nullptr && items->Focused() >= 0)
      return;
  }
  if (previousHandler != nullptr) {
    previousHandler(event);
    return;
  }
  // With no earlier handler the event must reach Qt's default path, but updateAccessibility()
  // would call this filter again and recurse without end. The filter is therefore taken off for
  // this one call and put back after it.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(FilterUpdate);
}

// Acquire calls not yet matched by a release; the first installs the hooks and the last removes
// them.
int factoryUsers = 0;

}  // namespace

QtAccessibleItems::QtAccessibleItems(QWidget& dialog, QtControlParent& geometry,
                                     WindowClient& client)
    : dialog_(dialog), geometry_(geometry), client_(client) {}

QtAccessibleItems::~QtAccessibleItems() {
  // The painted interfaces belong to no QObject, so Qt would not drop them from its cache when the
  // dialog goes. They have to be deleted here by id.
  DropInterfaces();
  for (const QAccessible::Id id : {list_, headingLabel_}) {
    if (id != 0 && QAccessible::accessibleInterface(id) != nullptr)
      QAccessible::deleteAccessibleInterface(id);
  }
}

void QtAccessibleItems::DropInterfaces() {
  for (const QAccessible::Id id : interfaces_) {
    // An id of 0 means that no interface was made for that item. Ids the cache no longer knows are
    // passed over.
    if (id != 0 && QAccessible::accessibleInterface(id) != nullptr)
      QAccessible::deleteAccessibleInterface(id);
  }
  interfaces_.clear();
}

void QtAccessibleItems::Set(std::vector<AccessibleItem> items, std::int32_t focused) {
  // With equal items the registered objects and their ids stay, so moving the highlight alone does
  // not make clients read the list anew.
  if (items == items_) {
    SetFocus(focused);
    return;
  }
  // Their objects describe the old list; assistive technologies ask anew.
  DropInterfaces();
  items_ = std::move(items);
  // An index outside the list means no focus: with 3 items, both 3 and -1 are stored as -1. The
  // new items must be in place before this check.
  focused_ = focused >= 0 && static_cast<std::size_t>(focused) < items_.size() ? focused : -1;
  // The dialog is told as well as the list, because the list is one of its children and comes or
  // goes as the items become non-empty or empty.
  QAccessibleEvent reorder(&dialog_, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&reorder);
  if (QAccessibleInterface* list = List()) {
    QAccessibleEvent listReorder(list, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&listReorder);
  }
  // No deselection is sent for the old highlight, since its object was deleted above.
  if (focused_ >= 0) {
    AnnounceSelection(focused_);
    AnnounceFocus();
  }
}

void QtAccessibleItems::SetFocus(std::int32_t focused) {
  const int oldFocus = focused_;
  // Stored before the announcements because AnnounceSelection() compares with it. Going from 2 to
  // 5, index 2 no longer matches and sends SelectionRemove, then 5 matches and sends SelectionAdd.
  // An old value of -1 has no interface and sends nothing.
  focused_ = focused >= 0 && static_cast<std::size_t>(focused) < items_.size() ? focused : -1;
  if (oldFocus == focused_)
    return;
  AnnounceSelection(oldFocus);
  if (focused_ >= 0) {
    AnnounceSelection(focused_);
    AnnounceFocus();
  }
}

void QtAccessibleItems::SetHeading(std::string_view text, Rect rect) {
  const QString heading = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (heading == heading_ && rect == headingRect_)
    return;
  heading_ = heading;
  headingRect_ = rect;
  // The heading is a child of the dialog that exists only while its text is non-empty, so a change
  // can add or remove a child and shift the indexes of the rest.
  QAccessibleEvent reorder(&dialog_, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&reorder);
}

void QtAccessibleItems::SetListName(std::string_view name) {
  const QString listName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (listName == listName_)
    return;
  listName_ = listName;
  // Without items there is no list to rename. The name is kept and read when a list is next asked
  // for it.
  if (QAccessibleInterface* list = List()) {
    QAccessibleEvent renamed(list, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
}

void QtAccessibleItems::Activated() {
  // A highlight set while the window was inactive was not announced as focus, because
  // AnnounceFocus() sends nothing then. Calling this once the window is active makes up for it.
  AnnounceFocus();
}

bool QtAccessibleItems::HoldsFocus() const {
  // Both parts are needed: a highlighted item and an active window. An inactive dialog keeps its
  // highlight without claiming the focus.
  return focused_ >= 0 && dialog_.isActiveWindow();
}

void QtAccessibleItems::AnnounceFocus() {
  if (!HoldsFocus())
    return;
  if (QAccessibleInterface* item = Interface(focused_)) {
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

void QtAccessibleItems::AnnounceSelection(int index) {
  if (QAccessibleInterface* item = Interface(index)) {
    QAccessibleEvent selection(
        item, index == focused_ ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    QAccessible::updateAccessibility(&selection);
  }
}

const AccessibleItem* QtAccessibleItems::At(int index) const {
  // The range check that the other lookups rely on; they may pass any index, -1 included. The
  // pointer returned is good only until Set() replaces the items.
  if (index < 0 || index >= Count())
    return nullptr;
  return &items_[static_cast<std::size_t>(index)];
}

QRect QtAccessibleItems::OnScreen(const Rect& logical) const {
  // A rectangle with its edges reversed gets size 0 instead of a negative one.
  const int width = std::max(logical.right - logical.left, 0);
  const int height = std::max(logical.bottom - logical.top, 0);
  // As a child of a mirrored window: (L, R) sits at (W - R, W - L).
  const int left =
      geometry_.MirrorsChildren() ? geometry_.ClientWidth() - logical.right : logical.left;
  // Only the left edge depends on mirroring; the width stays. In a mirrored client area 400 wide,
  // an item from 10 to 110 starts at 400 - 110 = 290 and ends at 390, before the move to screen
  // coordinates.
  return QRect(dialog_.mapToGlobal(QPoint(left, logical.top)), QSize(width, height));
}

QRect QtAccessibleItems::ScreenRect(int index) const {
  const AccessibleItem* item = At(index);
  return item != nullptr ? OnScreen(item->rect) : QRect();
}

QRect QtAccessibleItems::HeadingRect() const {
  return heading_.isEmpty() ? QRect() : OnScreen(headingRect_);
}

QRect QtAccessibleItems::ListRect() const {
  // Starts as a null rectangle, which united() ignores, so the screen's origin is not drawn into
  // the result.
  QRect around;
  for (int index = 0; index < Count(); ++index)
    around = around.united(ScreenRect(index));
  return around;
}

bool QtAccessibleItems::CutOff(int index) const {
  const AccessibleItem* item = At(index);
  if (item == nullptr)
    return true;
  const Rect& logical = item->rect;
  // An item that sticks out on one side only already counts as cut off, and so does an index
  // without an item.
  return logical.left < 0 || logical.top < 0 || logical.right > dialog_.width() ||
         logical.bottom > dialog_.height();
}

void QtAccessibleItems::Press(int index) {
  if (At(index) == nullptr)
    return;
  QPointer<QtAccessibleItems> self(this);
  // The client is called from the event loop, after the assistive technology's call has returned.
  // If the client then closes the dialog, no painted interface is still in the middle of
  // doAction(). With `this` as the context, Qt drops the call if the items object is destroyed
  // first.
  QTimer::singleShot(0, this, [self, index] {
    if (!self.isNull())
      self->client_.OnAccessiblePress(index);
  });
}

namespace {

// The object registered under `id`, made and registered when there is none;
// the cache owns it until it is deleted there.
template <typename Made, typename... Arguments>
QAccessibleInterface* Registered(QAccessible::Id& id, Arguments&&... arguments) {
  // `id` is the caller's own slot, updated in place. It can name an object that has since left the
  // cache; then a new one is made and its id replaces the old.
  if (id != 0) {
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(id))
      return known;
  }
  QAccessibleInterface* made =
      std::make_unique<Made>(std::forward<Arguments>(arguments)...).release();
  id = QAccessible::registerAccessibleInterface(made);
  return made;
}

}  // namespace

QAccessibleInterface* QtAccessibleItems::Interface(int index) {
  if (At(index) == nullptr)
    return nullptr;
  // Slots are added on first use after DropInterfaces() has emptied the vector, and 0 marks one
  // without an object. The resize must come before the reference to the slot is taken, as it may
  // move the vector's storage.
  if (interfaces_.size() < items_.size())
    interfaces_.resize(items_.size(), 0);
  return Registered<PaintedItem>(interfaces_[static_cast<std::size_t>(index)], *this, index);
}

QAccessibleInterface* QtAccessibleItems::List() {
  // Unlike the item interfaces, this one survives Set(), so clients keep the same list object
  // while its contents change.
  return items_.empty() ? nullptr : Registered<PaintedList>(list_, *this);
}

QAccessibleInterface* QtAccessibleItems::HeadingLabel() {
  return heading_.isEmpty() ? nullptr : Registered<PaintedHeading>(headingLabel_, *this);
}

int QtAccessibleItems::IndexOf(const QAccessibleInterface* item) const {
  if (item == nullptr)
    return -1;
  for (std::size_t index = 0; index < interfaces_.size(); ++index) {
    // Looks only at interfaces already made and creates none: an item whose interface was never
    // made can't be the one asked about.
    if (interfaces_[index] != 0 && QAccessible::accessibleInterface(interfaces_[index]) == item)
      return static_cast<int>(index);
  }
  return -1;
}

void AcquireAccessibleFactory(QWidget& dialog) {
  // The hooks go in before the renewal below, so that the next query for the dialog already finds
  // HostFactory.
  if (factoryUsers++ == 0) {
    QAccessible::installFactory(HostFactory);
    previousHandler = QAccessible::installUpdateHandler(FilterUpdate);
  }
  RenewAccessibleObject(dialog);
}

void RenewAccessibleObject(QWidget& widget) {
  QAccessibleInterface* known = QAccessible::queryAccessibleInterface(&widget);
  // An interface made before the factory was installed is Qt's standard one, and the cache would
  // go on returning it. Deleting it makes the next query run through HostFactory. The three types
  // made there are left alone, so that clients keep their ids.
  if (known != nullptr && dynamic_cast<AccessibleDialog*>(known) == nullptr &&
      dynamic_cast<StaticBox*>(known) == nullptr && dynamic_cast<ControlButton*>(known) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void ReleaseAccessibleFactory() {
  if (--factoryUsers == 0) {
    // Puts back the handler found by the first acquire; a null one returns Qt to its default
    // handling. It is forgotten only after that, ready for a later acquire.
    QAccessible::installUpdateHandler(previousHandler);
    previousHandler = nullptr;
    QAccessible::removeFactory(HostFactory);
  }
}

}  // namespace orlix
