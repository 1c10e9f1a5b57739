/*
 * Checks how a named kernel object tells a launcher that another one is running, and how that
 * one's window is brought back. The tests play the other launcher themselves, with a second
 * marker, an ordinary mutex, a mutex with an empty DACL or an event of the same name. Outside the
 * first test, which compares the real name, names are unique, so a launcher in use can't change
 * the outcome.
 */
#include "platform/win32/win32_instance_marker.h"

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"
#include "service_test_support.h"

namespace orlix {
namespace {

TEST(Win32InstanceMarker, TheNameIsTheMachineWideOne) {
  EXPECT_STREQ(kInstanceMutexName, L"Global\\ORLIX Manual Launcher");
}

TEST(Win32InstanceMarker, OneClaimAtATime) {
  const std::wstring name = test::UniqueName(L"Global\\ORLIX test marker ");
  {
    Win32InstanceMarker first(name);
    EXPECT_EQ(first.Claim(), MarkerClaim::Claimed);
    // Asking again must not take the marker's own mutex for somebody else's.
    EXPECT_EQ(first.Claim(), MarkerClaim::Claimed);
    EXPECT_EQ(first.RaiseRequests(), nullptr);
    // Made on the same thread on purpose: a thread may take a mutex it owns again, so a claim
    // judged by waiting could let this one in.
    Win32InstanceMarker second(name);
    EXPECT_EQ(second.Claim(), MarkerClaim::HeldElsewhere);
    EXPECT_EQ(second.Claim(), MarkerClaim::HeldElsewhere);
  }
  // Gone with its holder.
  Win32InstanceMarker later(name);
  EXPECT_EQ(later.Claim(), MarkerClaim::Claimed);
}

TEST(Win32InstanceMarker, AMutexOfTheNameMadeByAnotherClaimsIt) {
  const std::wstring name = test::UniqueName(L"Global\\ORLIX test marker ");
  // FALSE leaves the mutex without an owner; that the name exists is enough to count as held.
  const HANDLE other = ::CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(other, nullptr);
  Win32InstanceMarker marker(name);
  EXPECT_EQ(marker.Claim(), MarkerClaim::HeldElsewhere);
  ::CloseHandle(other);
}

TEST(Win32InstanceMarker, AMutexClosedToThisUserStillMeansAnotherLauncherRuns) {
  // As another user's launcher leaves it: a mutex this user may not open.
  const std::wstring name = test::UniqueName(L"Global\\ORLIX test marker ");
  SECURITY_DESCRIPTOR closed{};
  ASSERT_TRUE(::InitializeSecurityDescriptor(&closed, SECURITY_DESCRIPTOR_REVISION));
  ACL empty{};
  ASSERT_TRUE(::InitializeAcl(&empty, sizeof empty, ACL_REVISION));
  // A DACL that is present but has no entries grants access to nobody, whereas a null DACL would
  // admit everyone.
  ASSERT_TRUE(::SetSecurityDescriptorDacl(&closed, TRUE, &empty, FALSE));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &closed, FALSE};
  const HANDLE other = ::CreateMutexW(&attributes, FALSE, name.c_str());
  ASSERT_NE(other, nullptr);
  // Tried first because the marker's answer proves something only if this user is really shut out.
  if (const HANDLE opened = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str())) {
    ::CloseHandle(opened);
    ::CloseHandle(other);
    GTEST_SKIP() << "the mutex's empty DACL is not enforced here";
  }
  Win32InstanceMarker marker(name);
  EXPECT_EQ(marker.Claim(), MarkerClaim::HeldElsewhere);
  ::CloseHandle(other);
}

TEST(Win32InstanceMarker, AnotherKindOfObjectOfTheNameLeavesItUnavailable) {
  const std::wstring name = test::UniqueName(L"Global\\ORLIX test marker ");
  // Events and mutexes share one namespace, so no mutex of this name can be made. That is no sign
  // of another launcher, hence an answer of its own.
  const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  Win32InstanceMarker marker(name);
  EXPECT_EQ(marker.Claim(), MarkerClaim::Unavailable);
  ::CloseHandle(event);
}

// Default handling is enough for a window that is only minimised and restored.
LRESULT CALLBACK PlainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST(Win32InstanceMarker, AskingToRaiseRestoresTheWindowOfThatTitle) {
  const std::wstring title = test::UniqueName(L"ORLIX Manuals test ");
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PlainWindow;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"OrlixMarkerTestWindow";
  ::RegisterClassW(&windowClass);
  const HWND window =
      ::CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                        100, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr)
    GTEST_SKIP() << "no window can be made here";
  ::ShowWindow(window, SW_SHOWMINIMIZED);
  // The window has to start minimised, or the check after raising would prove nothing.
  ASSERT_TRUE(::IsIconic(window));
  Win32InstanceMarker marker(test::UniqueName(L"Global\\ORLIX test marker "));
  // The wrong title goes first: once the right one has restored the window, a false match could no
  // longer be seen.
  marker.AskToRaise(ToUtf8(title) + " (another)");
  EXPECT_TRUE(::IsIconic(window)) << "only the exact title is raised";
  marker.AskToRaise(ToUtf8(title));
  EXPECT_FALSE(::IsIconic(window));
  ::DestroyWindow(window);
}

}  // namespace
}  // namespace orlix
