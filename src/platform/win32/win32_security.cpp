// Security descriptors built with the ACL calls, and an owner-and-DACL check
// through GetSecurityInfo. Lacks: any look at audit or label entries.
#include "platform/win32/win32_security.h"

#include <aclapi.h>

#include "platform/win32/unique_handle.h"

namespace orlix {

namespace {

// Memory from AllocateAndInitializeSid has to go back through FreeSid, not delete.
struct SidFreer {
  void operator()(void* sid) const { ::FreeSid(sid); }
};

// Starts with room for the longest SID, then cuts the vector to the length the call wrote to size.
// A failure gives an empty vector, which SameSid matches with nothing.
std::vector<unsigned char> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  std::vector<unsigned char> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (::CreateWellKnownSid(type, nullptr, sid.data(), &size) == FALSE)
    return {};
  sid.resize(size);
  return sid;
}

// An empty b stands for a SID that could not be had and equals nothing, so a failed lookup can
// only make the check stricter.
bool SameSid(PSID a, const std::vector<unsigned char>& b) {
  return !b.empty() && a != nullptr && ::EqualSid(a, const_cast<unsigned char*>(b.data())) != FALSE;
}

}  // namespace

std::vector<unsigned char> CurrentUserSid() {
  UniqueKernelHandle token;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Receive()) == FALSE)
    return {};
  DWORD size = 0;
  // Expected to fail: without a buffer it only reports the bytes needed.
  static_cast<void>(::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size));
  if (size == 0)
    return {};
  std::vector<unsigned char> buffer(size);
  if (::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size) == FALSE)
    return {};
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  const DWORD length = ::GetLengthSid(user->User.Sid);
  // User.Sid points into buffer, so the bytes are copied out before the buffer goes.
  const auto* bytes = static_cast<const unsigned char*>(user->User.Sid);
  return std::vector<unsigned char>(bytes, bytes + length);
}

// The descriptor points to the ACL, and the attributes point to the descriptor. Both targets are
// on the heap, so these pointers still hold after the object is moved. Any failed step returns an
// empty object, whose valid() is false.
FileSecurity FileSecurity::EveryoneFullAccess() {
  FileSecurity security;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID allocated = nullptr;
  if (::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &allocated) ==
      FALSE) {
    return {};
  }
  const std::unique_ptr<void, SidFreer> everyone(allocated);
  const DWORD sidLength = ::GetLengthSid(everyone.get());
  security.sid_.assign(static_cast<unsigned char*>(everyone.get()),
                       static_cast<unsigned char*>(everyone.get()) + sidLength);
  PSID sid = security.sid_.data();
  security.descriptor_ = std::make_unique<SECURITY_DESCRIPTOR>();
  // 8 bytes for the header and, for each entry, 8 plus the SID. The 12-byte SID of Everyone gives
  // 2 * 12 + 24 = 48.
  security.acl_.assign(2 * sidLength + 24, 0);  // the header and two entries
  auto* acl = reinterpret_cast<PACL>(security.acl_.data());
  const auto aclSize = static_cast<DWORD>(security.acl_.size());
  if (::InitializeSecurityDescriptor(security.descriptor_.get(), SECURITY_DESCRIPTOR_REVISION) ==
          FALSE ||
      ::InitializeAcl(acl, aclSize, ACL_REVISION_DS) == FALSE ||
      ::AddAccessAllowedAceEx(acl, ACL_REVISION, CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS, sid) ==
          FALSE ||
      ::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE, FILE_ALL_ACCESS, sid) ==
          FALSE ||
      ::SetSecurityDescriptorDacl(security.descriptor_.get(), TRUE, acl, FALSE) == FALSE) {
    return {};
  }
  security.attributes_ = {sizeof(SECURITY_ATTRIBUTES), security.descriptor_.get(), FALSE};
  return security;
}

FileSecurity FileSecurity::CurrentUserOnly() {
  FileSecurity security;
  security.sid_ = CurrentUserSid();
  if (security.sid_.empty())
    return {};
  PSID sid = security.sid_.data();
  security.descriptor_ = std::make_unique<SECURITY_DESCRIPTOR>();
  // ACCESS_ALLOWED_ACE already counts the first 4 bytes of the SID, so this leaves 12 to spare: a
  // 28-byte SID gets 28 + 8 + 12 + 8 = 56, where 44 would do.
  security.acl_.assign(::GetLengthSid(sid) + sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + 8, 0);
  auto* acl = reinterpret_cast<PACL>(security.acl_.data());
  const auto aclSize = static_cast<DWORD>(security.acl_.size());
  if (::InitializeSecurityDescriptor(security.descriptor_.get(), SECURITY_DESCRIPTOR_REVISION) ==
          FALSE ||
      ::InitializeAcl(acl, aclSize, ACL_REVISION) == FALSE ||
      ::AddAccessAllowedAceEx(acl, ACL_REVISION, CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE,
                              FILE_ALL_ACCESS, sid) == FALSE ||
      ::SetSecurityDescriptorDacl(security.descriptor_.get(), TRUE, acl, FALSE) == FALSE ||
      ::SetSecurityDescriptorControl(security.descriptor_.get(), SE_DACL_PROTECTED,
                                     SE_DACL_PROTECTED) == FALSE) {
    return {};
  }
  security.attributes_ = {sizeof(SECURITY_ATTRIBUTES), security.descriptor_.get(), FALSE};
  return security;
}

// The handle needs READ_CONTROL; without it GetSecurityInfo fails and the answer is false, as it
// is for an entry that can't be read or is of an unexpected type.
bool IsPrivateToCurrentUser(HANDLE object) {
  const std::vector<unsigned char> user = CurrentUserSid();
  const std::vector<unsigned char> system = WellKnownSid(WinLocalSystemSid);
  const std::vector<unsigned char> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
  PSID owner = nullptr;
  PACL dacl = nullptr;
  UniqueLocal descriptor;
  PSECURITY_DESCRIPTOR received = nullptr;
  if (::GetSecurityInfo(object, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &received) != ERROR_SUCCESS) {
    return false;
  }
  // owner and dacl point into this one allocation, so it has to be held until the last entry has
  // been compared.
  descriptor.Reset(received);
  if (!SameSid(owner, user) && !SameSid(owner, administrators))
    return false;
  if (dacl == nullptr)
    return false;  // no DACL lets everyone in
  // A DACL without entries, unlike a missing one, grants nothing: the loop is skipped and the
  // answer is true.
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (::GetAce(dacl, i, &entry) == FALSE)
      return false;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // A denial only takes access away, so it doesn't matter whom it names.
    if (header->AceType == ACCESS_DENIED_ACE_TYPE)
      continue;
    // Other types, such as object entries, may keep their SID elsewhere and can't be read as
    // ACCESS_ALLOWED_ACE.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
      return false;
    // Such an entry is only passed on to children and grants nothing on this object.
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0)
      continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    // SidStart is just the first DWORD of the SID, which runs on past the struct.
    PSID trustee = &allowed->SidStart;
    if (allowed->Mask != 0 && !SameSid(trustee, user) && !SameSid(trustee, system) &&
        !SameSid(trustee, administrators)) {
      return false;
    }
  }
  return true;
}

}  // namespace orlix
