#include "frame/process_security_win32.h"

#include "frame/log.h"

ProcessSecurity process_security;

namespace {

// Every failure is one Plain line naming the call, then the program goes on with what it has.
void log_failure(const std::string &call, DWORD error) {
  Log(LogLevel::Plain) << call << " failed: " << error << end_log;
}

void log_failure(const std::string &call) { log_failure(call, GetLastError()); }

PSID allocate_sid(SID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD first, DWORD second, const char *name) {
  PSID sid = nullptr;
  if (!AllocateAndInitializeSid(&authority, count, first, second, 0, 0, 0, 0, 0, 0, &sid)) {
    log_failure(std::string("AllocateAndInitializeSid(") + name + ")");
    return nullptr;
  }
  return sid;
}

// The access a POSIX read/write/execute triple grants a group or everyone. Without read, the
// entry still lets them see the attributes and the access list.
DWORD class_mask(bool read, bool write, bool execute, bool sticky) {
  DWORD mask = read ? FILE_GENERIC_READ : (READ_CONTROL | FILE_READ_ATTRIBUTES);
  if (write)
    mask |= FILE_GENERIC_WRITE;
  if (execute)
    mask |= FILE_GENERIC_EXECUTE;
  // In a sticky directory only the owner of an entry may delete it.
  if (write && execute && !sticky)
    mask |= FILE_DELETE_CHILD;
  return mask;
}

// The owner can always read, write, delete and change the access list.
DWORD owner_mask(mode_t mode) {
  DWORD mask = FILE_ALL_ACCESS & ~FILE_DELETE_CHILD;
  if (!(mode & 0100))
    mask &= ~FILE_EXECUTE;
  if ((mode & 0300) == 0300)
    mask |= FILE_DELETE_CHILD;
  return mask;
}

void add_entry(PACL acl, DWORD flags, DWORD mask, PSID sid, const std::string &path, const char *who) {
  if (!sid) {
    log_failure("AddAccessAllowedAce(" + path + ", " + who + ")", ERROR_INVALID_SID);
    return;
  }
  if (!AddAccessAllowedAceEx(acl, ACL_REVISION, flags, mask, sid))
    log_failure("AddAccessAllowedAce(" + path + ", " + who + ")");
}

const DWORD kInheritOnly = INHERIT_ONLY_ACE | OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

} // namespace

ProcessSecurity::~ProcessSecurity() {
  for (PSID sid : {null_, everyone_, administrators_, users_, creator_owner_, creator_group_})
    if (sid)
      FreeSid(sid);
  if (token_)
    CloseHandle(token_);
}

void ProcessSecurity::initialise(bool all_users) {
  std::call_once(initialised_, [this, all_users] {
    create_sids();
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_PRIVILEGES,
                          &token_)) {
      log_failure("OpenProcessToken()");
      token_ = nullptr;
      return;
    }
    enable_backup_and_restore();
    if (!sids_created_)
      return;
    set_default_access_list();
    if (!read_user_and_group())
      return;
    // An installation for all users leaves new files grouped with Administrators.
    if (all_users)
      set_group_to_administrators();
  });
}

void ProcessSecurity::create_sids() {
  SID_IDENTIFIER_AUTHORITY null_authority = SECURITY_NULL_SID_AUTHORITY;
  SID_IDENTIFIER_AUTHORITY world_authority = SECURITY_WORLD_SID_AUTHORITY;
  SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
  SID_IDENTIFIER_AUTHORITY creator_authority = SECURITY_CREATOR_SID_AUTHORITY;
  // The first failure stops creation: without all of them no access list can be complete.
  sids_created_ =
      (null_ = allocate_sid(null_authority, 1, SECURITY_NULL_RID, 0, "null")) &&
      (everyone_ = allocate_sid(world_authority, 1, SECURITY_WORLD_RID, 0, "everyone")) &&
      (administrators_ = allocate_sid(nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, "admins")) &&
      (users_ = allocate_sid(nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, "users")) &&
      (creator_owner_ = allocate_sid(creator_authority, 1, SECURITY_CREATOR_OWNER_RID, 0, "creator owner")) &&
      (creator_group_ = allocate_sid(creator_authority, 1, SECURITY_CREATOR_GROUP_RID, 0, "creator group"));
}

// Files are always opened with backup intent; these privileges let the installer replace files
// whatever their access lists say.
void ProcessSecurity::enable_backup_and_restore() {
  struct {
    DWORD count;
    LUID_AND_ATTRIBUTES privileges[2];
  } wanted = {2, {}};
  if (!LookupPrivilegeValueA(nullptr, SE_BACKUP_NAME, &wanted.privileges[0].Luid) ||
      !LookupPrivilegeValueA(nullptr, SE_RESTORE_NAME, &wanted.privileges[1].Luid)) {
    log_failure("LookupPrivilegeValue()");
    return;
  }
  wanted.privileges[0].Attributes = wanted.privileges[1].Attributes = SE_PRIVILEGE_ENABLED;
  if (!AdjustTokenPrivileges(token_, FALSE, reinterpret_cast<PTOKEN_PRIVILEGES>(&wanted), 0, nullptr, nullptr)) {
    log_failure("AdjustTokenPrivileges()");
    return;
  }
  if (GetLastError() == ERROR_NOT_ALL_ASSIGNED)
    Log(LogLevel::Plain) << "User has NO backup/restore rights" << end_log;
  else
    Log(LogLevel::Plain) << "User has backup/restore rights" << end_log;
}

// Objects created without a descriptor of their own are open to everyone.
void ProcessSecurity::set_default_access_list() {
  alignas(DWORD) unsigned char buffer[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE];
  PACL acl = reinterpret_cast<PACL>(buffer);
  if (!InitializeAcl(acl, sizeof buffer, ACL_REVISION)) {
    log_failure("InitializeAcl()");
    return;
  }
  if (!AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, everyone_)) {
    log_failure("AddAccessAllowedAce()");
    return;
  }
  TOKEN_DEFAULT_DACL dacl = {acl};
  if (!SetTokenInformation(token_, TokenDefaultDacl, &dacl, sizeof dacl))
    log_failure("SetTokenInformation()");
}

// False when the user or the default owner failed: the token is then left as it is.
bool ProcessSecurity::read_user_and_group() {
  DWORD size;
  if (!GetTokenInformation(token_, TokenUser, user_, sizeof user_, &size)) {
    log_failure("GetTokenInformation(user)");
    return false;
  }
  user_sid_ = reinterpret_cast<TOKEN_USER *>(user_)->User.Sid;
  if (!make_user_default_owner())
    return false;
  if (!GetTokenInformation(token_, TokenPrimaryGroup, initial_group_, sizeof initial_group_, &size)) {
    log_failure("GetTokenInformation(pgrp)");
    return true;
  }
  initial_group_sid_ = current_group_sid_ = reinterpret_cast<TOKEN_PRIMARY_GROUP *>(initial_group_)->PrimaryGroup;
  return true;
}

// An elevated token would otherwise give new objects to Administrators. A token that already
// has the user as its default owner is left alone: some systems cannot change it at all.
bool ProcessSecurity::make_user_default_owner() {
  alignas(void *) unsigned char current[sizeof(TOKEN_OWNER) + SECURITY_MAX_SID_SIZE];
  DWORD size;
  if (GetTokenInformation(token_, TokenOwner, current, sizeof current, &size) &&
      EqualSid(reinterpret_cast<TOKEN_OWNER *>(current)->Owner, user_sid_))
    return true;
  TOKEN_OWNER owner = {user_sid_};
  if (!SetTokenInformation(token_, TokenOwner, &owner, sizeof owner)) {
    // Some systems (Wine among them) cannot change it at all; new files then get the token's
    // owner, which is no fault of the run's and nothing a user can act on.
    const DWORD error = GetLastError();
    Log(LogLevel::Detail) << "SetTokenInformation(owner) failed: " << error << end_log_unechoed;
    return false;
  }
  return true;
}

bool ProcessSecurity::set_primary_group(PSID group) {
  TOKEN_PRIMARY_GROUP primary = {group};
  if (!token_ || !SetTokenInformation(token_, TokenPrimaryGroup, &primary, sizeof primary)) {
    log_failure("SetTokenInformation()", token_ ? GetLastError() : ERROR_INVALID_HANDLE);
    return false;
  }
  current_group_sid_ = group;
  return true;
}

void ProcessSecurity::set_group_to_administrators() {
  Log(LogLevel::Plain) << "Changing gid to Administrators" << end_log;
  if (!administrators_) {
    log_failure("SetTokenInformation()", ERROR_INVALID_SID);
    return;
  }
  set_primary_group(administrators_);
}

void ProcessSecurity::restore_initial_group() {
  if (!initial_group_sid_)
    return;
  Log(LogLevel::Plain) << "Changing gid back to original" << end_log;
  set_primary_group(initial_group_sid_);
}

bool ProcessSecurity::is_administrator() {
  initialise(true);
  BOOL member = FALSE;
  if (!administrators_) {
    log_failure("CheckTokenMembership(administratorsSID)", ERROR_INVALID_SID);
    return false;
  }
  if (!CheckTokenMembership(nullptr, administrators_, &member)) {
    log_failure("CheckTokenMembership(administratorsSID)");
    return false;
  }
  return member != FALSE;
}

PSECURITY_DESCRIPTOR ProcessSecurity::make_security_descriptor(const std::string &path, PSID owner, PSID group,
                                                               mode_t mode, SECURITY_DESCRIPTOR &descriptor,
                                                               AclStorage &storage) {
  initialise(true);
  PACL acl = reinterpret_cast<PACL>(storage.bytes);
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION))
    log_failure("InitializeSecurityDescriptor(" + path + ")");
  // The parent's inheritable entries must not add to what the mode grants.
  SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  if (!InitializeAcl(acl, sizeof storage.bytes, ACL_REVISION))
    log_failure("InitializeAcl(" + path + ")");

  const bool sticky = mode & 01000;
  const DWORD owner_access = owner_mask(mode);
  const DWORD group_access = class_mask(mode & 040, mode & 020, mode & 010, sticky);
  const DWORD everyone_access = class_mask(mode & 04, mode & 02, mode & 01, sticky);
  add_entry(acl, 0, owner_access, owner ? owner : user_sid_, path, "owner");
  // A group is unknown only when the initialisation stopped early, which it logged once; every
  // file the run creates would repeat that line.
  if (group || current_group_sid_)
    add_entry(acl, 0, group_access, group ? group : current_group_sid_, path, "group");
  add_entry(acl, 0, everyone_access, everyone_, path, "everyone");

  // The null SID carries the set-user, set-group and sticky bits for the environment to read.
  if (mode & 07000) {
    DWORD special = ((mode & 04000) ? 4 : 0) | ((mode & 02000) ? 2 : 0) | ((mode & 01000) ? 1 : 0);
    add_entry(acl, 0, special, null_, path, "null");
  }

  if (mode & 040000) {
    // What a sticky directory passes on lets others read and enter, never write or delete.
    const DWORD group_inherit = sticky ? class_mask(mode & 040, false, mode & 010, true) : group_access;
    const DWORD everyone_inherit = sticky ? class_mask(mode & 04, false, mode & 01, true) : everyone_access;
    add_entry(acl, kInheritOnly, owner_access, creator_owner_, path, "creator owner");
    add_entry(acl, kInheritOnly, group_inherit, creator_group_, path, "creator group");
    add_entry(acl, kInheritOnly, everyone_inherit, everyone_, path, "everyone inherit");
  }

  if (!SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
    log_failure("SetSecurityDescriptorDacl(" + path + ")");
  return &descriptor;
}

const OSVERSIONINFOA &ProcessSecurity::windows_version() {
  static const OSVERSIONINFOA version = [] {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) {
      log_failure("GetVersionEx ()");
      info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    }
    return info;
  }();
  return version;
}
