#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"
#include "platform/surface.h"

// The on-screen windows and controls the core's window objects ask the
// window system to make, and what they ask of them. Coordinates are
// logical: a window in right-to-left layout is mirrored by the host for
// drawing, child placement and pointer input alike, so the core's numbers
// serve both directions.
namespace orlix {

enum class Erase { No, Yes };
enum class Redraw { No, Yes };
enum class Visible { No, Yes };

// A window or a control on screen.
class HostWindow {
 public:
  virtual ~HostWindow() = default;

  [[nodiscard]] virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;

  // The font the window draws its text in; null for the system font. The
  // font stays owned by the caller and must outlive its use here.
  virtual void SetFont(const Font* font, Redraw redraw) = 0;
  [[nodiscard]] virtual const Font* CurrentFont() const = 0;

  // The rectangle in the parent's client coordinates (screen coordinates
  // for a top-level window), frame included.
  [[nodiscard]] virtual Rect RectInParent() const = 0;
  virtual void Move(Rect rect, Redraw redraw) = 0;
  [[nodiscard]] virtual Size ClientSize() const = 0;

  // Switching keeps the children where they are on screen; their logical
  // rectangles change with it.
  virtual void SetLayoutRtl(bool rightToLeft) = 0;
  [[nodiscard]] virtual bool LayoutRtl() const = 0;
  // In the platform's child order.
  [[nodiscard]] virtual std::vector<HostWindow*> Children() const = 0;

  [[nodiscard]] virtual bool IsVisible() const = 0;
  virtual void Invalidate(Erase erase) = 0;
  // A surface for the whole client area, not limited to what needs painting.
  [[nodiscard]] virtual std::unique_ptr<Surface> GetSurface() = 0;
};

enum class ControlKind { Static, Button, ListBox, Icon };

struct ControlSpec {
  ControlKind kind = ControlKind::Static;
  std::string text;
  Rect rect;
  std::int32_t id = 0;
  Visible visible = Visible::Yes;
  // A thin border around a static control.
  bool border = false;
  // Single-line text centred vertically (a static control).
  bool centreVertically = false;
  // The control asks its drawer to paint it (a button).
  bool ownerDrawn = false;
  bool tabStop = false;
  // The key that presses the control whatever has the keyboard, as
  // assistive technologies should name it ("Space"); empty for none.
  std::string shortcut;
};

struct ItemState {
  bool pressed = false;
  bool focused = false;
  bool disabled = false;
};

// Paints an owner-drawn control whenever the host needs it painted.
class ControlDrawer {
 public:
  virtual ~ControlDrawer() = default;
  virtual void DrawItem(Surface& surface, Rect item, ItemState state) = 0;
};

// The colours a static control draws its text and background with.
struct ControlColours {
  bool transparentText = false;
  Rgb background;
};

// The entries of a list box, in the order they were added.
class HostListBox {
 public:
  virtual ~HostListBox() = default;
  // Appends at the end whatever the list's sorting; gives the new index.
  virtual std::int32_t AddString(std::string_view text) = 0;
  [[nodiscard]] virtual std::int32_t Count() const = 0;
  // Empty for an index outside the list.
  [[nodiscard]] virtual std::string GetText(std::int32_t index) const = 0;
  // -1 selects nothing.
  virtual void SetCurSel(std::int32_t index) = 0;
  // -1 when nothing is selected.
  [[nodiscard]] virtual std::int32_t GetCurSel() const = 0;
};

// Something the window paints itself that assistive technologies should
// see as a button of the window.
struct AccessibleItem {
  std::string name;
  std::string description;
  // Logical, in the window's client coordinates.
  Rect rect;

  friend bool operator==(const AccessibleItem&, const AccessibleItem&) = default;
};

class DialogWindow : public HostWindow {
 public:
  // The template's items, by id; null when there is no such item.
  [[nodiscard]] virtual HostWindow* Item(std::int32_t id) = 0;
  [[nodiscard]] virtual HostListBox* ListBox(std::int32_t id) = 0;

  // Icon resource of the program, as big and as small icon.
  virtual void SetIcon(std::uint16_t iconId) = 0;

  // The window's own menu. On Linux it is a context menu, since window
  // managers let no program add to their window menu.
  [[nodiscard]] virtual bool HasSystemMenu() const = 0;
  virtual void AppendMenuSeparator() = 0;
  virtual void AppendMenuItem(std::uint32_t command, std::string_view text) = 0;

  [[nodiscard]] virtual bool IsMinimised() const = 0;

  // Begins and ends a paint cycle: erases first when the window was
  // invalidated with erasing, then shows what was drawn.
  virtual void RunDefaultPaintCycle() = 0;

  // The control dies with its handle or with the window, whichever is first.
  [[nodiscard]] virtual std::unique_ptr<HostWindow> CreateControl(const ControlSpec& spec,
                                                                  ControlDrawer* drawer) = 0;

  // Ends the modal run with that result.
  virtual void EndDialog(std::int32_t result) = 0;

  // What the window shows now, children included, in physical pixels.
  [[nodiscard]] virtual PictureData Snapshot() = 0;

  // The painted buttons assistive technologies see, in order, and the one
  // that has the focus (-1 for none). Replaces what was published before.
  virtual void SetAccessibleItems(std::vector<AccessibleItem> /*items*/, std::int32_t /*focused*/) {
  }
  // The focus moved among the items published last, as SetAccessibleItems
  // with the same items and that focus would tell it.
  virtual void SetAccessibleFocus(std::int32_t /*focused*/) {}

  // The heading the window paints itself, which assistive technologies
  // should see as a label of the window; an empty text shows none.
  virtual void SetAccessibleHeading(std::string_view /*text*/, Rect /*rect*/) {}

  // What the painted buttons belong to, told as the name of their list, so
  // that a screen reader says whose they are; told again when it changes.
  virtual void SetAccessibleListName(std::string_view /*name*/) {}
};

}  // namespace orlix
