// The native file operations on POSIX calls, for the native build: the long form is turned back
// into the path it was made from, and the attributes are read from and kept in the mode bits (no
// write bit of the owner is "read-only", the sticky bit of a file is "system", anything that is
// neither file, directory nor link is a device). Links are never followed.
#include "io/native_file.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/utf8.h"
#include "io/long_path.h"

namespace {

const size_t kLongestSymlinkTarget = 4095;
const std::wstring kLongPrefix = L"\\\\?\\";
const std::wstring kUncPrefix = L"\\\\?\\UNC\\";

// The path a long form stands for: "\\?\UNC\server\x" is "//server/x", separators are "/" and
// the private-use characters are the ones they keep. Empty, with errno set, for a name the
// Windows side refuses as well.
std::string posix_path(const std::wstring &long_form) {
  if (long_form.size() < 5 || long_form.compare(0, kLongPrefix.size(), kLongPrefix) != 0) {
    errno = EINVAL;
    return std::string();
  }
  if (long_form.size() > kLongestLongPath) {
    errno = ENAMETOOLONG;
    return std::string();
  }
  const bool unc = long_form.compare(0, kUncPrefix.size(), kUncPrefix) == 0;
  std::wstring rest = unc ? L"//" + long_form.substr(kUncPrefix.size()) : long_form.substr(kLongPrefix.size());
  for (wchar_t &c : rest)
    c = c == L'\\' ? L'/' : from_private_use(c);
  return wide_to_utf8(rest);
}

// The errno values the contract names: what is missing, what is in use, an invalid name, and
// refused for anything else.
int contract_errno(int error) {
  switch (error) {
  case ENOENT:
  case ENOTDIR:
    return ENOENT;
  case EEXIST:
  case EINVAL:
    return error;
  default:
    return EACCES;
  }
}

struct OpenMode {
  int flags;
  std::string stdio_mode;
};

bool parse_mode(const std::string &mode, OpenMode &parsed) {
  if (mode.empty())
    return false;
  bool read = false, write = false;
  int flags = O_NOFOLLOW | O_CLOEXEC;
  switch (mode[0]) {
  case 'r':
    read = true;
    break;
  case 'w':
    write = true;
    flags |= O_CREAT | O_TRUNC;
    break;
  case 'a':
    write = true;
    flags |= O_CREAT | O_APPEND;
    break;
  default:
    return false;
  }
  parsed.stdio_mode = mode[0];
  for (size_t i = 1; i < mode.size(); ++i) {
    if (mode[i] == '+') {
      read = write = true;
      parsed.stdio_mode += '+';
    } else if (mode[i] == 'x' && mode[0] == 'w') {
      flags |= O_EXCL;
    } else if (mode[i] != 'b' && mode[i] != 't') {
      return false;
    }
  }
  parsed.flags = flags | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  return true;
}

bool set_mtime_at(const std::string &path, time_t mtime) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {mtime, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

uint32_t native_get_attributes(const std::wstring &long_form) {
  const std::string path = posix_path(long_form);
  struct stat status;
  if (path.empty() || lstat(path.c_str(), &status) != 0)
    return kNoAttributes;
  uint32_t attributes = 0;
  if (S_ISDIR(status.st_mode))
    attributes |= kAttributeDirectory;
  else if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
    attributes |= kAttributeDevice;
  if (!(status.st_mode & S_IWUSR))
    attributes |= kAttributeReadOnly;
  if (S_ISREG(status.st_mode) && (status.st_mode & S_ISVTX))
    attributes |= kAttributeSystem;
  return attributes;
}

bool native_set_attributes(const std::wstring &long_form, uint32_t attributes) {
  const std::string path = posix_path(long_form);
  struct stat status;
  if (path.empty() || lstat(path.c_str(), &status) != 0)
    return false;
  // A link has no mode of its own to keep them in.
  if (S_ISLNK(status.st_mode))
    return true;
  mode_t mode = status.st_mode & 07777;
  mode = attributes & kAttributeReadOnly ? mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  if (S_ISREG(status.st_mode))
    mode = attributes & kAttributeSystem ? mode | S_ISVTX : mode & ~static_cast<mode_t>(S_ISVTX);
  return chmod(path.c_str(), mode) == 0;
}

bool native_delete(const std::wstring &long_form, bool directory) {
  const std::string path = posix_path(long_form);
  if (path.empty())
    return false;
  if (directory)
    return rmdir(path.c_str()) == 0;
  struct stat status;
  if (lstat(path.c_str(), &status) != 0)
    return false;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return unlink(path.c_str()) == 0;
}

native_delete_result native_delete_file(const std::wstring &long_form) {
  const std::string path = posix_path(long_form);
  struct stat status;
  if (path.empty() || lstat(path.c_str(), &status) != 0)
    return native_delete_result::missing;
  if (S_ISDIR(status.st_mode))
    return native_delete_result::directory;
  return unlink(path.c_str()) == 0 ? native_delete_result::deleted : native_delete_result::failed;
}

native_rmdir_result native_remove_directory(const std::wstring &long_form) {
  const std::string path = posix_path(long_form);
  if (path.empty())
    return native_rmdir_result::not_found;
  if (rmdir(path.c_str()) == 0)
    return native_rmdir_result::removed;
  return errno == ENOTEMPTY || errno == EEXIST || errno == EBUSY ? native_rmdir_result::still_there
                                                                 : native_rmdir_result::not_found;
}

bool native_rename(const std::wstring &from, const std::wstring &to, bool replace) {
  const std::string from_path = posix_path(from);
  const std::string to_path = posix_path(to);
  if (from_path.empty() || to_path.empty())
    return false;
  if (replace)
    return rename(from_path.c_str(), to_path.c_str()) == 0;
  // A second name that fails when the new one is taken, then the old name goes: never replacing.
  struct stat status;
  if (lstat(from_path.c_str(), &status) != 0)
    return false;
  if (S_ISDIR(status.st_mode)) {
    if (lstat(to_path.c_str(), &status) == 0) {
      errno = EEXIST;
      return false;
    }
    return rename(from_path.c_str(), to_path.c_str()) == 0;
  }
  if (link(from_path.c_str(), to_path.c_str()) != 0)
    return false;
  return unlink(from_path.c_str()) == 0;
}

std::FILE *native_open(const std::wstring &long_form, const std::string &mode, mode_t permissions) {
  OpenMode parsed;
  if (!parse_mode(mode, parsed)) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string path = posix_path(long_form);
  if (path.empty()) {
    errno = contract_errno(errno);
    return nullptr;
  }
  const int descriptor = open(path.c_str(), parsed.flags, permissions ? permissions : 0666);
  if (descriptor < 0) {
    errno = contract_errno(errno);
    return nullptr;
  }
  // Only files are opened, as on Windows: reading a directory opens on POSIX.
  struct stat status;
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(descriptor);
    errno = EACCES;
    return nullptr;
  }
  std::FILE *file = fdopen(descriptor, parsed.stdio_mode.c_str());
  if (!file)
    close(descriptor);
  return file;
}

size_t native_size(const std::wstring &long_form) {
  const std::string path = posix_path(long_form);
  struct stat status;
  if (path.empty() || lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
    return 0;
  return static_cast<size_t>(status.st_size);
}

bool native_set_mtime(const std::wstring &long_form, time_t mtime) {
  const std::string path = posix_path(long_form);
  return !path.empty() && set_mtime_at(path, mtime);
}

bool native_set_file_mtime(std::FILE *file, time_t mtime) {
  if (std::fflush(file) != 0)
    return false;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {mtime, 0}};
  return futimens(fileno(file), times) == 0;
}

native_mkdir_result native_create_directory(const std::wstring &long_form, mode_t permissions) {
  const std::string path = posix_path(long_form);
  if (path.empty())
    return native_mkdir_result::failed;
  if (mkdir(path.c_str(), permissions ? permissions : 0777) == 0)
    return native_mkdir_result::created;
  switch (errno) {
  case ENOENT:
  case ENOTDIR:
    return native_mkdir_result::missing_parent;
  case EEXIST:
    return native_mkdir_result::exists;
  default:
    return native_mkdir_result::failed;
  }
}

int native_make_symlink(const std::wstring &long_form, const std::string &target) {
  // A cut target would name another file than the one linked to.
  if (target.size() > kLongestSymlinkTarget)
    return 1;
  const std::string path = posix_path(long_form);
  if (path.empty())
    return 1;
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0)
    return 1;
  std::string content = "!<symlink>" + target;
  content.push_back('\0');
  const bool written = write(descriptor, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  close(descriptor);
  if (!written) {
    unlink(path.c_str());
    return 1;
  }
  native_set_attributes(long_form, kAttributeSystem);
  return 0;
}

int native_make_hardlink(const std::wstring &new_long_form, const std::wstring &existing_long_form) {
  const std::string new_path = posix_path(new_long_form);
  const std::string existing_path = posix_path(existing_long_form);
  if (new_path.empty() || existing_path.empty())
    return 1;
  if (link(existing_path.c_str(), new_path.c_str()) == 0)
    return 0;
  if (errno != EEXIST)
    return 1;
  // The file of that name is replaced, never a directory.
  struct stat status;
  if (lstat(new_path.c_str(), &status) != 0 || S_ISDIR(status.st_mode) || unlink(new_path.c_str()) != 0)
    return 1;
  return link(existing_path.c_str(), new_path.c_str()) == 0 ? 0 : 1;
}
