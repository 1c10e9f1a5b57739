#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/categories.h"
#include "common/app_state.h"
#include "opening/open_manual.h"
#include "platform/geometry.h"
#include "platform/host_window.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/ui_host.h"
#include "platform/window_client.h"
#include "window/controls.h"
#include "window/image_plus.h"

// The launcher window: the current product's name, the product button, one
// button per available category and the panel of the highlighted one. It
// owns the product's catalogue state, the hand-over from the startup, its
// pictures, controls and fonts, and the usage-log library. Its rules (set-up,
// layout, what to paint where, how input moves the highlight) live here; a
// host shows it and forwards events. Opening a manual works on it even when
// it is never shown, so construction touches no window system.
namespace orlix {

struct CatalogueDescriptions;

// Control ids and the command of the window menu's item.
inline constexpr std::int32_t kProductButtonId = 601;
inline constexpr std::int32_t kNameBoxId = 701;
inline constexpr std::uint32_t kVersionInformationCommand = 16;

inline constexpr std::uint16_t kLauncherTemplate = 102;
inline constexpr std::uint16_t kApplicationIcon = 128;
inline constexpr std::uint16_t kVersionMenuString = 101;

// The title the window paints above its controls, and where.
inline constexpr int kTitleText = 3;
inline constexpr Rect kTitleRect{30, 25, 560, 60};

// The text number of the note the panel shows under a category's
// description, 0 for none: a manual named as a PDF, or any online category.
[[nodiscard]] constexpr int ShownNoteText(const ManualCategory& category, std::uint8_t pdfNamed) {
  return pdfNamed == 1 || category.kind == CategoryKind::Online ? category.noteText : 0;
}

// The picture slots of the window, in their loading order: background,
// header band, then per category its panel, highlighted and normal button.
inline constexpr std::size_t kPictureSlots = 2 + 3 * kCategoryCount;
inline constexpr std::size_t kBackgroundSlot = 0;
inline constexpr std::size_t kHeaderSlot = 1;
[[nodiscard]] constexpr std::size_t PanelSlot(std::size_t position) {
  return 2 + 3 * position;
}
[[nodiscard]] constexpr std::size_t HighlightedSlot(std::size_t position) {
  return 3 + 3 * position;
}
[[nodiscard]] constexpr std::size_t NormalSlot(std::size_t position) {
  return 4 + 3 * position;
}

class CZindraDlg : public WindowClient, public OpeningContext {
 public:
  // Loads the usage-log library; shows nothing.
  CZindraDlg(const Services& services, const ApplicationState& application);
  ~CZindraDlg() override;
  CZindraDlg(const CZindraDlg&) = delete;
  CZindraDlg& operator=(const CZindraDlg&) = delete;

  // Shows the window modally on that host until the user closes it.
  std::int32_t DoModal(UiHost& ui);

  [[nodiscard]] const ApplicationState& application() const { return application_; }

  // Handlers the host calls.
  bool OnInitDialog(DialogWindow& window) override;
  bool OnEraseBackground(Surface& surface) override;
  void OnPaint() override;
  void OnMouseMove(Point at) override;
  void OnLButtonDown(Point at) override;
  bool PreTranslateKeyDown(std::int32_t virtualKey) override;
  void OnCommand(std::int32_t controlId) override;
  bool OnSysCommand(std::uint32_t command) override;
  [[nodiscard]] std::optional<ControlColours> OnCtlColor(ControlKind kind) override;
  // Does what a click on that published category button does.
  void OnAccessiblePress(std::int32_t item) override;

  // Recomputes buttonRects from the available flags.
  void LayoutCategoryButtons();
  // The code of the first available category in table order, or -1.
  [[nodiscard]] std::int32_t FirstAvailableCode() const;
  // One blank, then the product's display form.
  [[nodiscard]] static std::string ProductDisplayName(std::string_view productFolder);

  // Draws every category button, the highlighted one with its panel, and the
  // highlighted category's texts; remembers the code as drawn.
  void PaintCategoryArea(Surface& surface, const Font* descriptionFont, const Font* noteFont,
                         const std::string& title, const std::string& description,
                         std::int32_t code, Rect rect, std::uint8_t pdfNamed);

  // The code of the available category whose button strictly contains the
  // point, or 0.
  [[nodiscard]] std::int32_t HitTestCategory(std::int32_t x, std::int32_t y) const;
  // Moves the highlight one available category down or up; true when it moved.
  bool SelectNextCategory();
  bool SelectPreviousCategory();
  // Lets the user choose another product and shows it.
  void ChangeProduct();

  bool productChoiceOffered = true;
  std::array<Rect, kCategoryCount> buttonRects{};
  std::int32_t highlightedCode = 0;
  std::int32_t drawnCode = 0;
  std::optional<Rgb> staticBrush;
  std::array<CImagePlus, kPictureSlots> pictures;
  std::unique_ptr<CMyFont> nameFont;
  std::unique_ptr<CMyFont> buttonFont;
  std::unique_ptr<CMyStatic> nameBox;
  std::unique_ptr<CMyButton> productButton;

  // The product selection and version dialogs, wired in by whoever shows
  // the window; unset, the product button and the menu item do nothing. The
  // first gives the chosen product after OK.
  std::function<std::optional<std::string>(const std::string& productFolder,
                                           const std::string& languageCode)>
      runProductSelection;
  std::function<void()> runVersionInformation;

 private:
  void LoadPictures(const Resources& resources);
  void CreateControls();
  // The erase-background and paint handlers' common step: the highlighted
  // category's area, when a category is highlighted.
  void PaintHighlightedCategory(Surface& surface, const Font* descriptionFont,
                                const Font* noteFont);
  // The erase handler and then the paint handler, as one paint.
  void RepaintWhole();
  // The highlighted category's description: read once per paint, however
  // many handlers of that paint draw it. Valid until the next call.
  [[nodiscard]] const std::string& HighlightedDescription(const ManualCategory& category);
  // The available categories as assistive technologies see them, rebuilt
  // right after each reading of the catalogue from the descriptions that
  // reading found, and handed to the host with the highlight as their focus.
  void BuildAccessibleItems(CatalogueDescriptions& read);
  void PublishAccessibleItems();
  // The highlight moved among the items published.
  void PublishAccessibleFocus();
  [[nodiscard]] std::int32_t AccessibleFocus() const;
  void PublishAccessibleHeading();
  // The product shown, as the name of the category list.
  void PublishAccessibleListName();

  // One paint: the paint handler with the erase handler that its paint cycle
  // may run. What it read is forgotten when it ends, so the next paint reads
  // the catalogue again.
  class PaintPass;
  struct PaintedDescription {
    std::int32_t code = 0;
    std::string text;
  };
  bool painting_ = false;
  std::optional<PaintedDescription> paintedDescription_;

  const ApplicationState& application_;
  UiHost* ui_ = nullptr;
  DialogWindow* window_ = nullptr;
  // Built and not yet published.
  std::vector<AccessibleItem> accessibleItems_;
  // The category code of each accessible item.
  std::vector<std::int32_t> accessibleCodes_;
};

}  // namespace orlix
