// The named mutex "Global\ORLIX Manual Launcher" and FindWindowW. Lacks: a
// channel to the running launcher; it is raised from here, by its title.
#include "platform/win32/win32_instance_marker.h"

#include <utility>

#include "platform/win32/wide_text.h"

namespace orlix {

Win32InstanceMarker::Win32InstanceMarker() : Win32InstanceMarker(kInstanceMutexName) {}

Win32InstanceMarker::Win32InstanceMarker(std::wstring name) : name_(std::move(name)) {}

MarkerClaim Win32InstanceMarker::Claim() {
  if (mutex_)
    return MarkerClaim::Claimed;
  // Not inheritable: a program the launcher starts must not keep the name
  // alive after it ends.
  UniqueKernelHandle other(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name_.c_str()));
  // A mutex of another user's launcher may be there yet closed to this one.
  if (other || ::GetLastError() == ERROR_ACCESS_DENIED)
    return MarkerClaim::HeldElsewhere;
  UniqueKernelHandle created(::CreateMutexW(nullptr, FALSE, name_.c_str()));
  const DWORD error = ::GetLastError();
  if (created && error == ERROR_ALREADY_EXISTS)
    return MarkerClaim::HeldElsewhere;
  if (!created)
    return error == ERROR_ACCESS_DENIED ? MarkerClaim::HeldElsewhere : MarkerClaim::Unavailable;
  mutex_ = std::move(created);
  return MarkerClaim::Claimed;
}

void Win32InstanceMarker::AskToRaise(std::string_view title) {
  const std::optional<std::wstring> wide = ToWideName(title);
  if (!wide)
    return;
  const HWND window = ::FindWindowW(nullptr, wide->c_str());
  if (window == nullptr)
    return;
  if (::IsIconic(window) != FALSE)
    static_cast<void>(::OpenIcon(window));
  static_cast<void>(::SetForegroundWindow(window));
}

RaiseChannel* Win32InstanceMarker::RaiseRequests() {
  return nullptr;
}

}  // namespace orlix
