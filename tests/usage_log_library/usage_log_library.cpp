// A stand-in for the maker's usage-log library, for tests. It keeps no log:
// each call appends one line to the journal named by ORLIX_USAGE_JOURNAL
// (UTF-8, fields separated by "|") and answers what the ORLIX_USAGE_*
// variables script. Built without SetLogValue when
// ORLIX_USAGE_LOG_WITHOUT_SET_LOG_VALUE is defined, and with __stdcall entry
// points when ORLIX_USAGE_LOG_STDCALL is (32-bit Windows; linked with
// --kill-at, so they are exported under their plain names as well).

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"

#if defined(ORLIX_USAGE_LOG_STDCALL)
#define ORLIX_USAGE_LOG_CALL __stdcall
#else
#define ORLIX_USAGE_LOG_CALL
#endif

namespace {

// ReadLog and CreateLogFile handle at most this many items, whatever count the caller gives.
constexpr std::int32_t kItemCount = 24;

// Only the first increment after loading takes the scripted answer.
bool firstIncrementAnswered = false;

// A null pointer is written as "<null>", so the journal tells it apart from an empty text.
std::string Utf8(const wchar_t* text) {
  return text == nullptr ? std::string("<null>") : orlix::WideToUtf8(text);
}

// The whole text as a number, or nothing.
bool ParseNumber(const std::string& text, std::int32_t& value) {
  // Needed because strtol reads an empty text as 0 and stops at its end, which would pass the test
  // below.
  if (text.empty())
    return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it. Where long has 32 bits this is what catches
  // a number that is too large; where it has 64, the range test does.
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
    return false;
  value = static_cast<std::int32_t>(parsed);
  return true;
}

// Gives the fallback when the variable is unset or not wholly a number: "5x" with a fallback of 1
// answers 1.
std::int32_t Answer(const char* variable, std::int32_t fallback) {
  const char* text = std::getenv(variable);
  std::int32_t value = fallback;
  if (text == nullptr || !ParseNumber(text, value))
    return fallback;
  return value;
}

// ORLIX_USAGE_READ_VALUES when it holds 24 numbers, else item n is 100 + n.
std::vector<std::int32_t> ReadValues() {
  std::vector<std::int32_t> values;
  if (const char* text = std::getenv("ORLIX_USAGE_READ_VALUES")) {
    const std::string list = text;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t comma = list.find(',', start);
      // The last piece has no comma after it, so the end of the list takes its place. For "7,8"
      // the pieces start at 0 and 2; start then becomes 4, past the size of 3, and the loop ends.
      if (comma == std::string::npos)
        comma = list.size();
      std::int32_t value = 0;
      if (!ParseNumber(list.substr(start, comma - start), value))
        break;
      values.push_back(value);
      start = comma + 1;
    }
  }
  // A list of the wrong length is dropped as a whole, never filled up: three numbers give 101 to
  // 124, just as no list does.
  if (values.size() != static_cast<std::size_t>(kItemCount)) {
    values.clear();
    for (std::int32_t item = 1; item <= kItemCount; ++item)
      values.push_back(100 + item);
  }
  return values;
}

// Does nothing when no journal is named.
void Journal(const std::vector<std::string>& fields) {
  const char* path = std::getenv("ORLIX_USAGE_JOURNAL");
  if (path == nullptr || *path == '\0')
    return;
  std::string line;
  for (const std::string& field : fields) {
    // Relies on the first field not being empty, which holds because every caller puts its
    // function name there. An empty first field would lose its separator.
    if (!line.empty())
      line += '|';
    line += field;
  }
  line += '\n';
  // Opened for each call and closed on return, so the line is in the file when the caller gets its
  // answer. Binary mode keeps the line end a single LF on Windows too.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << line;
}

std::string Number(std::int32_t value) {
  return std::to_string(value);
}

}  // namespace

extern "C" {

std::int32_t ORLIX_USAGE_LOG_CALL IncrementLogFile(const wchar_t* deviceId, const wchar_t* fileName,
                                                   std::int32_t item, const wchar_t* codePage,
                                                   std::int32_t limit, std::int32_t a,
                                                   std::int32_t b) {
  // Written before the answer is chosen, so later increments are in the journal too, although they
  // always return 0.
  Journal({"IncrementLogFile", Utf8(deviceId), Utf8(fileName), Number(item), Utf8(codePage),
           Number(limit), Number(a), Number(b)});
  if (firstIncrementAnswered)
    return 0;
  // Set even when the variable is missing, so the scripted answer can't turn up at a later call.
  firstIncrementAnswered = true;
  return Answer("ORLIX_USAGE_FIRST_INCREMENT", 0);
}

std::int32_t ORLIX_USAGE_LOG_CALL CreateLogFile(const wchar_t* deviceId, const wchar_t* fileName,
                                                std::int32_t itemCount, const std::int32_t* items,
                                                const wchar_t* codePage, std::int32_t limit,
                                                std::int32_t a) {
  std::string values;
  // Limits only how many items are read. The journal gets the caller's own count: 30 is noted as
  // 30, beside 24 values. A negative count or a null array leaves the values field empty.
  const std::int32_t shown = itemCount < 0 ? 0 : (itemCount > kItemCount ? kItemCount : itemCount);
  for (std::int32_t i = 0; items != nullptr && i < shown; ++i) {
    if (i > 0)
      values += ',';
    values += Number(items[i]);
  }
  Journal({"CreateLogFile", Utf8(deviceId), Utf8(fileName), Number(itemCount), values,
           Utf8(codePage), Number(limit), Number(a)});
  return Answer("ORLIX_USAGE_CREATE_RESULT", 1);
}

std::int32_t ORLIX_USAGE_LOG_CALL ReadLog(const wchar_t* deviceId, const wchar_t* fileName,
                                          std::int32_t* itemCount, std::int32_t* items,
                                          std::int32_t flags, std::int32_t limit) {
  // The journal shows -1 for a null count pointer, and no item is written then.
  const std::int32_t count = itemCount == nullptr ? -1 : *itemCount;
  Journal({"ReadLog", Utf8(deviceId), Utf8(fileName), Number(count), Number(flags), Number(limit)});
  if (items != nullptr && count > 0) {
    const std::vector<std::int32_t> values = ReadValues();
    // Fills no more than the caller has room for: a count of 3 gets 101, 102 and 103 by default.
    // The caller's count itself is left as it was.
    for (std::int32_t i = 0; i < count && i < kItemCount; ++i)
      items[i] = values[static_cast<std::size_t>(i)];
  }
  return Answer("ORLIX_USAGE_READ_RESULT", 1);
}

#ifndef ORLIX_USAGE_LOG_WITHOUT_SET_LOG_VALUE
// Its answer is fixed at 0, with no variable to script it.
std::int32_t ORLIX_USAGE_LOG_CALL SetLogValue(const wchar_t* deviceId, const wchar_t* fileName,
                                              std::int32_t item, std::int32_t value,
                                              const wchar_t* codePage, std::int32_t limit) {
  Journal({"SetLogValue", Utf8(deviceId), Utf8(fileName), Number(item), Number(value),
           Utf8(codePage), Number(limit)});
  return 0;
}
#endif

}  // extern "C"
