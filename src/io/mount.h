// The mount table: which Windows directory each POSIX mount point of the installed environment
// stands for, with the install root as "/". The root comes from the root page, the registry or a
// default; further mounts from the environment's mount file "\etc\fstab" under the root.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct MountEntry {
  std::string native; // Windows directory
  std::string posix;  // mount point
};

class MountTable {
public:
  static constexpr size_t kCapacity = 255;

  void clear();
  // Entry 0, mount point "/".
  void set_root(const std::string &native_root);
  // One line of a mount file; true when it added an entry (a repeated mount point only replaces
  // the native path of the earlier entry). Lines beyond the table's capacity are ignored.
  bool add_mount_line(const std::string &line);
  // Feeds mount-file text in chunks of any size; a line may span chunks. finish_mount_text ends
  // the last line, which needs no line end.
  void add_mount_text(const char *text, size_t length);
  void finish_mount_text();
  // The root's bin and lib directories as /usr/bin and /usr/lib unless the mount file named them.
  void add_default_mounts();

  // Empty while no root is known.
  std::string root() const;
  // The native path for a POSIX path; empty when nothing matches.
  std::string to_native(const std::string &posix) const;
  // How the file system tells POSIX paths apart: the long form (io/long_path.h) of their native
  // path (of the POSIX path itself when nothing maps it), upcased as Windows compares names. Two
  // paths name one file exactly when their keys are equal: "/usr/bin/x" and "/bin/x" under the
  // default mounts, or names that differ only in the case of letters, accented ones too.
  std::string file_system_key(const std::string &posix) const;
  const std::vector<MountEntry> &entries() const { return entries_; }

private:
  std::vector<MountEntry> entries_;
  bool has_usr_bin_ = false;
  bool has_usr_lib_ = false;
  std::string partial_line_;
};

// Rebuilds the process-wide table: from the override when it is not empty, else from the
// registry's root and its mount file, else from the default root. Also records whom that root is
// installed for (root_install_for). is_64bit, the architecture installed (64-bit unless "--arch"
// says otherwise), chooses the registry's view and the default root.
void read_mounts(const std::string &root_override, bool is_64bit = true);
// The install root, or empty when no table was read.
std::string get_root_dir();
// Whom the table's root is installed for, as the last read found it: the hive the registry's root
// was found in, 525 local machine or 526 current user; for another root 525 when the user is an
// administrator, else 526. 525 while no table was read.
int root_install_for();
// The native path of a POSIX path under the process-wide table; empty when nothing matches.
std::string to_native_path(const std::string &posix);
// The key of a POSIX path under the process-wide table (MountTable::file_system_key).
std::string file_system_key(const std::string &posix);
// The same with every "/" turned into "\", as command lines and the environment want it.
std::string to_native_backslash_path(const std::string &posix);
// Writes the root into the registry hive of install_for (525 local machine, 526 current user), in
// the view of the architecture installed. A failure shows the system's fatal box and returns
// false: the run cannot go on.
bool store_root(int install_for, bool is_64bit);

// Creates the directory chain for a native path: the path itself when is_directory, else only its
// parents. 0 on success, 1 on failure. A file standing where a directory is wanted is left as it
// is (and logged): the chain then fails.
int make_directories(bool is_directory, const std::string &path, mode_t permissions);
