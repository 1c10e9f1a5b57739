// Any bytes as a command line: the arguments are the pieces between NULs, as
// the system hands them over.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_machine.h"
#include "startup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = orlix::fuzz::AsText(data, size);
  std::vector<std::string_view> arguments;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    arguments.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  orlix::CMyCommandLineInfo info;
  orlix::ParseCommandLine(info, arguments);
  static_cast<void>(info.GetLanguageValue());
  static_cast<void>(info.GetLaunchSourceValue());
  static_cast<void>(info.GetProductValue());
  return 0;
}
