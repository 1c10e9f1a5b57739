#pragma once

// A 32-bit process on a 64-bit Windows: IsWow64Process, looked up in
// kernel32 at run time as older systems lack it, reports exactly 1. False
// when the function is missing or fails, and always in a 64-bit process.
namespace orlix {

[[nodiscard]] bool RunsUnderWow64();

}  // namespace orlix
