// The process token prepared for creating files under the root: well-known SIDs, backup and
// restore privileges, default owner, group and access list; security descriptors built from
// POSIX permission bits; the administrator test and the Windows version.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <sys/types.h>

// Storage for the access list of one descriptor.
struct AclStorage {
  alignas(DWORD) unsigned char bytes[380];
};

class ProcessSecurity {
public:
  ProcessSecurity() = default;
  ProcessSecurity(const ProcessSecurity &) = delete;
  ProcessSecurity &operator=(const ProcessSecurity &) = delete;
  // Frees the SIDs and closes the token.
  ~ProcessSecurity();

  // Runs once; later calls do nothing. Start-up calls it before anything creates a file, and the
  // descriptor and administrator operations call it themselves when nobody has, as for the
  // default installation for all users. An installation for all users leaves new files grouped
  // with Administrators.
  void initialise(bool all_users);
  bool is_administrator();
  // Builds a descriptor whose access list follows mode (POSIX bits; 040000 asks for inheritable
  // entries on a directory). owner and group nullptr mean the user and the current primary group.
  PSECURITY_DESCRIPTOR make_security_descriptor(const std::string &path, PSID owner, PSID group, mode_t mode,
                                                SECURITY_DESCRIPTOR &descriptor, AclStorage &acl);
  void set_group_to_administrators();
  void restore_initial_group();
  static const OSVERSIONINFOA &windows_version();

private:
  void create_sids();
  void enable_backup_and_restore();
  void set_default_access_list();
  bool read_user_and_group();
  bool make_user_default_owner();
  bool set_primary_group(PSID group);

  std::once_flag initialised_;
  bool sids_created_ = false;
  PSID null_ = nullptr;
  PSID everyone_ = nullptr;
  PSID administrators_ = nullptr;
  PSID users_ = nullptr;
  PSID creator_owner_ = nullptr;
  PSID creator_group_ = nullptr;
  HANDLE token_ = nullptr;
  // Token information: a header followed by the SID it points to, sized for the largest SID.
  alignas(void *) unsigned char user_[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
  alignas(void *) unsigned char initial_group_[sizeof(TOKEN_PRIMARY_GROUP) + SECURITY_MAX_SID_SIZE] = {};
  PSID user_sid_ = nullptr;
  PSID initial_group_sid_ = nullptr;
  PSID current_group_sid_ = nullptr;
};

extern ProcessSecurity process_security;
