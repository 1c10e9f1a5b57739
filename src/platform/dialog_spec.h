#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/host_window.h"

// What a dialog window is made from: its caption and size, or a template
// of controls placed in dialog units, as the program's dialog resources
// describe them.
namespace orlix {

// One control of a dialog template, placed in dialog units.
struct TemplateItem {
  ControlKind kind = ControlKind::Static;
  std::int32_t id = -1;
  // Left, top, right and bottom in dialog units.
  Rect bounds;
  std::string text;
  // The icon resource an icon item shows.
  std::uint16_t iconId = 0;
  bool border = false;
  bool verticalScroll = false;
  bool tabStop = false;
  // Enter presses it (a push button).
  bool defaultButton = false;
  // "&" is shown as it is, not as a mnemonic.
  bool noPrefix = false;
};

struct DialogSpec {
  std::uint16_t templateId = 0;
  std::string caption;
  // The client size in pixels of a window without template items.
  Size clientSize;
  // A template in dialog units, which the host turns into pixels with its
  // dialog font's base units (average character width / 4, height / 8).
  Size templateSize;
  std::vector<TemplateItem> items;
  std::string fontFace;
  std::int32_t fontPoints = 0;
};

}  // namespace orlix
