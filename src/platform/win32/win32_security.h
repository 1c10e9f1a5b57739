#pragma once

#include <windows.h>

#include <memory>
#include <vector>

// Security descriptors for what the launcher creates, and the checks of what
// it finds.
namespace orlix {

// A self-contained security descriptor with its SID and ACL, ready for a
// SECURITY_ATTRIBUTES; empty when it could not be built.
class FileSecurity {
 public:
  // Every user full access (S-1-1-0, FILE_ALL_ACCESS), in two entries: one
  // inherited by folders, one by files.
  [[nodiscard]] static FileSecurity EveryoneFullAccess();
  // The current user alone, full access, protected from what the folder
  // above would pass on.
  [[nodiscard]] static FileSecurity CurrentUserOnly();

  [[nodiscard]] bool valid() const { return descriptor_ != nullptr; }
  // Points into this object: it must outlive the creation call.
  [[nodiscard]] SECURITY_ATTRIBUTES* Attributes() { return valid() ? &attributes_ : nullptr; }

 private:
  std::vector<unsigned char> sid_;
  std::vector<unsigned char> acl_;
  std::unique_ptr<SECURITY_DESCRIPTOR> descriptor_;
  SECURITY_ATTRIBUTES attributes_{};
};

// The current user's SID, as bytes; empty when the token can't be read.
[[nodiscard]] std::vector<unsigned char> CurrentUserSid();

// The object behind the handle is owned by the current user (or the
// Administrators group, which owns what an elevated user makes) and grants
// nobody but that user, LocalSystem and the Administrators any access.
[[nodiscard]] bool IsPrivateToCurrentUser(HANDLE object);

}  // namespace orlix
