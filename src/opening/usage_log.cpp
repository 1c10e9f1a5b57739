#include "opening/usage_log.h"

#include <array>

#include "common/text.h"
#include "platform/shared_library.h"

namespace orlix {

namespace {

constexpr std::int32_t kItemCount = 24;
using ItemValues = std::array<std::int32_t, kItemCount>;

// The state item of each category, in table order.

// The library's own constants, passed unchanged with every call.
constexpr wchar_t kCodePage[] = L"1200";
constexpr std::int32_t kLimit = 100;

// Answers of the first increment that ask for the log to be rebuilt.
constexpr std::int32_t kLogMissing = -1;
constexpr std::int32_t kLogUnreadable = -4;
// The answer of a create or read that worked.
constexpr std::int32_t kDone = 1;

std::int32_t StateValue(const ManualCatalogue& catalogue, std::size_t position) {
  if (catalogue.fileFound[position] == 1)
    return 1;
  if (catalogue.available[position] == 1)
    return 2;
  return 0;
}

// Item n is at index n - 1.
ItemValues StateValues(const ManualCatalogue& catalogue) {
  ItemValues values{};
  for (std::size_t position = 0; position < kCategoryCount; ++position)
    values[static_cast<std::size_t>(kCategories[position].stateItem - 1)] =
        StateValue(catalogue, position);
  return values;
}

}  // namespace

std::unique_ptr<UsageLogLibrary> LoadUsageLogLibrary(const Services& services) {
  auto library = std::make_unique<UsageLogLibrary>();
  library->library = services.libraries.Load(kUsageLogLibraryName);
  if (!library->library)
    return nullptr;
  const SharedLibrary& loaded = *library->library;
  library->createLogFile = loaded.FunctionAs<UsageLogLibrary::CreateLogFileFn>("CreateLogFile");
  library->incrementLogFile =
      loaded.FunctionAs<UsageLogLibrary::IncrementLogFileFn>("IncrementLogFile");
  library->setLogValue = loaded.FunctionAs<UsageLogLibrary::SetLogValueFn>("SetLogValue");
  library->readLog = loaded.FunctionAs<UsageLogLibrary::ReadLogFn>("ReadLog");
  if (library->createLogFile == nullptr || library->incrementLogFile == nullptr ||
      library->setLogValue == nullptr || library->readLog == nullptr)
    return nullptr;
  return library;
}

void RecordUsage(const UsageLogLibrary* library, const ManualCatalogue& catalogue,
                 std::int32_t item, std::string_view deviceId, std::string_view languageCode) {
  const std::string fileName =
      "KVD_" + std::string(deviceId) + "_" + std::string(languageCode) + ".xml";
  const ItemValues states = StateValues(catalogue);
  if (deviceId.empty() || languageCode.empty() || library == nullptr ||
      library->incrementLogFile == nullptr || library->createLogFile == nullptr ||
      library->readLog == nullptr || library->setLogValue == nullptr)
    return;

  const std::wstring device = Utf8ToWide(deviceId);
  const std::wstring file = Utf8ToWide(fileName);
  const auto increment = [&] {
    return CallLibraryFunction(library->incrementLogFile, device.c_str(), file.c_str(), item,
                               kCodePage, kLimit, 1, 1);
  };
  const auto create = [&](const ItemValues& values) {
    return CallLibraryFunction(library->createLogFile, device.c_str(), file.c_str(), kItemCount,
                               values.data(), kCodePage, kLimit, 1);
  };

  const std::int32_t first = increment();
  if (first == kLogMissing) {
    // A new log starts from the current states with every count at 0.
    if (create(states) == kDone)
      increment();
  } else if (first == kLogUnreadable) {
    // Rebuilt from the values the library can still read.
    std::int32_t count = kItemCount;
    ItemValues read{};
    if (CallLibraryFunction(library->readLog, device.c_str(), file.c_str(), &count, read.data(), 0,
                            kLimit) == kDone &&
        create(read) == kDone)
      increment();
  }

  for (const ManualCategory& category : kCategories) {
    static_cast<void>(CallLibraryFunction(
        library->setLogValue, device.c_str(), file.c_str(), category.stateItem,
        states[static_cast<std::size_t>(category.stateItem - 1)], kCodePage, kLimit));
  }
}

}  // namespace orlix
