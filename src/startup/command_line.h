#pragma once

#include <span>
#include <string>
#include <string_view>

// The command-line record: the three switches "LA" (language), "FR" (launch
// source) and "DRV" (product), each selecting which value the plain arguments
// after it set. Unrecognised switches are invisible; plain arguments before
// the first recognised switch are dropped; the last one after a switch wins.
namespace orlix {

class CMyCommandLineInfo {
 public:
  // `isSwitch` means the argument began with "-" or "/", already removed.
  // The last-argument flag is carried for the record's shape and not used.
  void ParseParam(std::string_view param, bool isSwitch, bool isLast);

  [[nodiscard]] std::string GetLanguageValue() const { return languageValue_; }
  [[nodiscard]] std::string GetLaunchSourceValue() const { return launchSourceValue_; }
  [[nodiscard]] std::string GetProductValue() const { return productValue_; }

 private:
  std::string languageValue_;
  std::string launchSourceValue_;
  std::string pendingSwitch_;
  std::string productValue_;
};

// Walks the arguments after the program's own name, as the system split them.
void ParseCommandLine(CMyCommandLineInfo& info, std::span<const std::string_view> arguments);

}  // namespace orlix
