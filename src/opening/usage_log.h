#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/categories.h"
#include "platform/services.h"
#include "platform/shared_library.h"

// Counts how the launcher is used through the maker's usage-log library,
// UTALLY7.dll on Windows and libutally7.so on Linux: how it was started and
// which categories were opened, per device and language, with the
// categories' states at the time.
namespace orlix {

#if defined(_WIN32)
inline constexpr std::string_view kUsageLogLibraryName = "UTALLY7.dll";
#else
inline constexpr std::string_view kUsageLogLibraryName = "libutally7.so";
#endif

// The library with its four entry points, all present. The types give the
// arguments; on 32-bit Windows the entry points may be __stdcall or __cdecl
// whatever the types say, so they are called only through
// CallLibraryFunction.
struct UsageLogLibrary {
  using IncrementLogFileFn = std::int32_t(const wchar_t* deviceId, const wchar_t* fileName,
                                          std::int32_t item, const wchar_t* codePage,
                                          std::int32_t limit, std::int32_t a, std::int32_t b);
  using CreateLogFileFn = std::int32_t(const wchar_t* deviceId, const wchar_t* fileName,
                                       std::int32_t itemCount, const std::int32_t* items,
                                       const wchar_t* codePage, std::int32_t limit, std::int32_t a);
  using ReadLogFn = std::int32_t(const wchar_t* deviceId, const wchar_t* fileName,
                                 std::int32_t* itemCount, std::int32_t* items, std::int32_t flags,
                                 std::int32_t limit);
  using SetLogValueFn = std::int32_t(const wchar_t* deviceId, const wchar_t* fileName,
                                     std::int32_t item, std::int32_t value, const wchar_t* codePage,
                                     std::int32_t limit);

  std::unique_ptr<SharedLibrary> library;
  IncrementLogFileFn* incrementLogFile = nullptr;
  CreateLogFileFn* createLogFile = nullptr;
  ReadLogFn* readLog = nullptr;
  SetLogValueFn* setLogValue = nullptr;
};

// Null when the library can't be loaded or lacks an entry point.
[[nodiscard]] std::unique_ptr<UsageLogLibrary> LoadUsageLogLibrary(const Services& services);

// Records one usage item; silent when the library, the device id or the
// language code is missing.
void RecordUsage(const UsageLogLibrary* library, const ManualCatalogue& catalogue,
                 std::int32_t item, std::string_view deviceId, std::string_view languageCode);

}  // namespace orlix
