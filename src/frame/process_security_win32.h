// The process token prepared for creating files under the root: well-known SIDs, backup and
// restore privileges, default owner, group and access list; security descriptors built from
// POSIX permission bits; the administrator test and the Windows version.
#pragma once

#include <windows.h>

#include <string>
#include <sys/types.h>

// Storage for the access list of one descriptor.
struct AclStorage {
  alignas(DWORD) unsigned char bytes[380];
};

class ProcessSecurity {
public:
  void initialise();
  bool is_administrator();
  // Builds a descriptor whose access list follows mode (POSIX bits; 040000 asks for inheritable
  // entries on a directory). owner and group nullptr mean the user and the current primary group.
  PSECURITY_DESCRIPTOR make_security_descriptor(const std::string &path, PSID owner, PSID group, mode_t mode,
                                                SECURITY_DESCRIPTOR &descriptor, AclStorage &acl);
  void set_group_to_administrators();
  void restore_initial_group();
  static const OSVERSIONINFOA &windows_version();
};

extern ProcessSecurity process_security;
