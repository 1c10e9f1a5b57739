/*
 * Sorts the program's arguments into three stored values. ParseCommandLine removes one leading "-"
 * or "/" and passes each argument in order to ParseParam, where pendingSwitch_ carries the last
 * recognised switch on to the plain arguments after it.
 */
#include "startup/command_line.h"

#include "common/text.h"

namespace orlix {

void CMyCommandLineInfo::ParseParam(std::string_view param, bool isSwitch, bool /*isLast*/) {
  if (isSwitch) {
    if (EqualsIgnoringAsciiCase(param, "LA") || EqualsIgnoringAsciiCase(param, "FR") ||
        EqualsIgnoringAsciiCase(param, "DRV")) {
      pendingSwitch_ = std::string(param);
    }
    return;
  }
  // The pending switch isn't cleared here, so "-LA x -Q y" ends with y as the language.
  if (EqualsIgnoringAsciiCase(pendingSwitch_, "LA")) {
    languageValue_ = std::string(param);
  } else if (EqualsIgnoringAsciiCase(pendingSwitch_, "FR")) {
    launchSourceValue_ = std::string(param);
  } else if (EqualsIgnoringAsciiCase(pendingSwitch_, "DRV")) {
    productValue_ = std::string(param);
  }
}

void ParseCommandLine(CMyCommandLineInfo& info, std::span<const std::string_view> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool isLast = i + 1 == arguments.size();
    // front() needs a non-empty view; an empty argument counts as plain and can blank a value.
    if (!argument.empty() && (argument.front() == '-' || argument.front() == '/')) {
      info.ParseParam(argument.substr(1), true, isLast);
    } else {
      info.ParseParam(argument, false, isLast);
    }
  }
}

}  // namespace orlix
