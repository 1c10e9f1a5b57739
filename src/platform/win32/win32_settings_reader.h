#pragma once

#include <memory>

#include "platform/settings_file_reader.h"

namespace orlix {

// The system's settings reader, GetPrivateProfileStringW.
[[nodiscard]] std::unique_ptr<SettingsFileReader> MakeWin32SettingsReader();

}  // namespace orlix
