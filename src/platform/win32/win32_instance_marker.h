#pragma once

#include <string>

#include "platform/instance_marker.h"
#include "platform/win32/unique_handle.h"

// The single-instance marker on Windows: the named mutex, only ever tested
// for its existence, and the running window found by its title. The mutex
// handle stays open until the process ends, however it ends; the system then
// drops the name.
namespace orlix {

inline constexpr wchar_t kInstanceMutexName[] = L"Global\\ORLIX Manual Launcher";

class Win32InstanceMarker final : public InstanceMarker {
 public:
  Win32InstanceMarker();
  // Tests give a name of their own, so that parallel runs never meet.
  explicit Win32InstanceMarker(std::wstring name);

  // OpenMutexW, then CreateMutexW. Claiming again after a success gives
  // Claimed again.
  [[nodiscard]] MarkerClaim Claim() override;
  // FindWindowW by exact title; a minimised window is restored first, then
  // brought to the front.
  void AskToRaise(std::string_view title) override;
  // Always null: the later start raises the window itself.
  [[nodiscard]] RaiseChannel* RaiseRequests() override;

 private:
  std::wstring name_;
  UniqueKernelHandle mutex_;
};

}  // namespace orlix
