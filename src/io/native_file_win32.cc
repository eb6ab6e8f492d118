#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS
#include <ntstatus.h>
#include <winternl.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <io.h>
#include <vector>

#include "frame/process_security_win32.h"
#include "frame/utf8.h"
#include "io/file_time.h"
#include "io/long_path.h"
#include "io/native_file.h"

// Not in the headers of the toolchain, exported by ntdll all the same.
extern "C" NTSTATUS NTAPI NtQueryAttributesFile(const OBJECT_ATTRIBUTES *object, FILE_BASIC_INFORMATION *basic);

namespace {

const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const ULONG kOpenOptions = FILE_OPEN_FOR_BACKUP_INTENT | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT;
// Seconds since 1970 to 100-nanosecond units since 1601.
const size_t kLongestSymlinkTarget = 4095;

// Closes a native handle when it goes out of scope.
class Handle {
public:
  Handle() = default;
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  ~Handle() { close(); }
  HANDLE *out() { return &handle_; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE h = handle_;
    handle_ = nullptr;
    return h;
  }
  void close() {
    if (handle_)
      NtClose(handle_);
    handle_ = nullptr;
  }

private:
  HANDLE handle_ = nullptr;
};

NTSTATUS failed(NTSTATUS status) {
  SetLastError(RtlNtStatusToDosError(status));
  return status;
}

// An empty name would reach the object directory itself, never what the caller named.
bool usable_name(const std::wstring &long_form) {
  return long_form.size() >= 5 && long_form.size() <= kLongestLongPath;
}

// A long path as the NT calls name an object, compared ignoring case.
class NtName {
public:
  NtName(const std::wstring &long_form, PSECURITY_DESCRIPTOR descriptor) : nt_(nt_path(long_form)) {
    name_.Buffer = &nt_[0];
    name_.Length = static_cast<USHORT>(nt_.size() * sizeof(wchar_t));
    name_.MaximumLength = name_.Length;
    InitializeObjectAttributes(&object_, &name_, OBJ_CASE_INSENSITIVE, nullptr, descriptor);
  }
  NtName(const NtName &) = delete;
  NtName &operator=(const NtName &) = delete;
  OBJECT_ATTRIBUTES *object() { return &object_; }

  // STATUS_SUCCESS for a name the NT calls take, else the status they would give it.
  static NTSTATUS check(const std::wstring &long_form) {
    if (usable_name(long_form))
      return STATUS_SUCCESS;
    return long_form.size() > kLongestLongPath ? STATUS_NAME_TOO_LONG : STATUS_OBJECT_NAME_INVALID;
  }

private:
  std::wstring nt_;
  UNICODE_STRING name_;
  OBJECT_ATTRIBUTES object_;
};

NTSTATUS nt_create(const std::wstring &long_form, ACCESS_MASK access, ULONG attributes, ULONG share, ULONG disposition,
                   ULONG options, PSECURITY_DESCRIPTOR descriptor, Handle &handle) {
  if (NTSTATUS refused = NtName::check(long_form))
    return failed(refused);
  NtName name(long_form, descriptor);
  IO_STATUS_BLOCK io;
  NTSTATUS status = NtCreateFile(handle.out(), access | SYNCHRONIZE, name.object(), &io, nullptr, attributes, share,
                                 disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (!NT_SUCCESS(status)) {
    *handle.out() = nullptr;
    return failed(status);
  }
  return status;
}

NTSTATUS nt_open_existing(const std::wstring &long_form, ACCESS_MASK access, ULONG options, Handle &handle) {
  return nt_create(long_form, access, 0, kShareAll, FILE_OPEN, kOpenOptions | options, nullptr, handle);
}

bool set_information(HANDLE handle, void *information, ULONG length, FILE_INFORMATION_CLASS kind) {
  IO_STATUS_BLOCK io;
  NTSTATUS status = NtSetInformationFile(handle, &io, information, length, kind);
  if (!NT_SUCCESS(status)) {
    failed(status);
    return false;
  }
  return true;
}

// The rename and link records end in the new name, without a terminating zero.
template <typename Record> std::vector<unsigned char> name_record(const std::wstring &long_form, bool replace) {
  std::wstring nt = nt_path(long_form);
  std::vector<unsigned char> bytes(offsetof(Record, FileName) + nt.size() * sizeof(wchar_t) + sizeof(wchar_t));
  Record *record = reinterpret_cast<Record *>(bytes.data());
  record->ReplaceIfExists = replace ? TRUE : FALSE;
  record->RootDirectory = nullptr;
  record->FileNameLength = static_cast<ULONG>(nt.size() * sizeof(wchar_t));
  std::copy(nt.begin(), nt.end(), record->FileName);
  return bytes;
}

int errno_for(NTSTATUS status) {
  switch (status) {
  case STATUS_OBJECT_NAME_NOT_FOUND:
  case STATUS_OBJECT_PATH_NOT_FOUND:
  case STATUS_NO_SUCH_FILE:
    return ENOENT;
  case STATUS_OBJECT_NAME_INVALID:
    return EINVAL;
  case STATUS_OBJECT_NAME_COLLISION:
    return EEXIST;
  default:
    return EACCES;
  }
}

struct OpenMode {
  ACCESS_MASK access;
  ULONG disposition;
  int flags;
  bool may_create;
};

bool parse_mode(const std::string &mode, OpenMode &parsed) {
  if (mode.empty())
    return false;
  bool read = false, write = false;
  parsed.flags = _O_BINARY;
  switch (mode[0]) {
  case 'r':
    read = true;
    parsed.disposition = FILE_OPEN;
    break;
  case 'w':
    write = true;
    parsed.disposition = FILE_OVERWRITE_IF;
    break;
  case 'a':
    write = true;
    parsed.disposition = FILE_OPEN_IF;
    parsed.flags |= _O_APPEND;
    break;
  default:
    return false;
  }
  for (size_t i = 1; i < mode.size(); ++i) {
    if (mode[i] == '+')
      read = write = true;
    else if (mode[i] == 'x' && mode[0] == 'w')
      parsed.disposition = FILE_CREATE;
    else if (mode[i] != 'b' && mode[i] != 't')
      return false;
  }
  parsed.access = READ_CONTROL | (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
  if (!write)
    parsed.flags |= _O_RDONLY;
  parsed.may_create = mode[0] != 'r';
  return true;
}

} // namespace

uint32_t native_get_attributes(const std::wstring &long_form) {
  // Asked by name, without opening a handle: like the system's own attribute query, a reparse
  // point reports its own attributes.
  if (NTSTATUS refused = NtName::check(long_form)) {
    failed(refused);
    return kNoAttributes;
  }
  NtName name(long_form, nullptr);
  FILE_BASIC_INFORMATION basic;
  NTSTATUS status = NtQueryAttributesFile(name.object(), &basic);
  if (!NT_SUCCESS(status)) {
    failed(status);
    return kNoAttributes;
  }
  return basic.FileAttributes;
}

bool native_set_attributes(const std::wstring &long_form, uint32_t attributes) {
  Handle handle;
  if (!NT_SUCCESS(nt_open_existing(long_form, FILE_WRITE_ATTRIBUTES, 0, handle)))
    return false;
  FILE_BASIC_INFORMATION basic = {};
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  return set_information(handle.get(), &basic, sizeof basic, FileBasicInformation);
}

bool native_delete(const std::wstring &long_form, bool directory) {
  Handle handle;
  if (!NT_SUCCESS(nt_open_existing(long_form, DELETE, directory ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE,
                                   handle)))
    return false;
  FILE_DISPOSITION_INFORMATION disposition = {TRUE};
  return set_information(handle.get(), &disposition, sizeof disposition, FileDispositionInformation);
}

namespace {

NTSTATUS open_deleting_on_close(const std::wstring &long_form) {
  Handle handle;
  return nt_open_existing(long_form, DELETE, FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE, handle);
}

} // namespace

native_delete_result native_delete_file(const std::wstring &long_form) {
  NTSTATUS status = open_deleting_on_close(long_form);
  if (NT_SUCCESS(status))
    return native_delete_result::deleted;
  switch (status) {
  case STATUS_OBJECT_NAME_NOT_FOUND:
  case STATUS_OBJECT_PATH_NOT_FOUND:
    return native_delete_result::missing;
  case STATUS_FILE_IS_A_DIRECTORY:
    return native_delete_result::directory;
  default:
    break;
  }
  // Only now a look at the attributes: a read-only file is made writable and deleted after all,
  // and a name that cannot be looked at is left alone, as a missing one.
  const DWORD open_error = GetLastError();
  const uint32_t attributes = native_get_attributes(long_form);
  if (attributes == kNoAttributes)
    return native_delete_result::missing;
  if (attributes & kAttributeDirectory)
    return native_delete_result::directory;
  if (status == STATUS_CANNOT_DELETE && (attributes & kAttributeReadOnly) &&
      native_set_attributes(long_form, attributes & ~kAttributeReadOnly)) {
    if (NT_SUCCESS(open_deleting_on_close(long_form)))
      return native_delete_result::deleted;
    return native_delete_result::failed;
  }
  SetLastError(open_error);
  return native_delete_result::failed;
}

native_rmdir_result native_remove_directory(const std::wstring &long_form) {
  Handle handle;
  if (!NT_SUCCESS(nt_open_existing(long_form, DELETE, FILE_DIRECTORY_FILE, handle)))
    return native_rmdir_result::not_found;
  FILE_DISPOSITION_INFORMATION disposition = {TRUE};
  return set_information(handle.get(), &disposition, sizeof disposition, FileDispositionInformation)
             ? native_rmdir_result::removed
             : native_rmdir_result::still_there;
}

bool native_rename(const std::wstring &from, const std::wstring &to, bool replace) {
  if (!usable_name(to)) {
    failed(STATUS_OBJECT_NAME_INVALID);
    return false;
  }
  Handle handle;
  if (!NT_SUCCESS(nt_open_existing(from, DELETE, 0, handle)))
    return false;
  std::vector<unsigned char> record = name_record<FILE_RENAME_INFORMATION>(to, replace);
  return set_information(handle.get(), record.data(), static_cast<ULONG>(record.size()), FileRenameInformation);
}

std::FILE *native_open(const std::wstring &long_form, const std::string &mode, mode_t permissions) {
  OpenMode parsed;
  if (!parse_mode(mode, parsed)) {
    errno = EINVAL;
    return nullptr;
  }
  SECURITY_DESCRIPTOR descriptor;
  AclStorage acl;
  PSECURITY_DESCRIPTOR security = nullptr;
  if (parsed.may_create && permissions != 0)
    security =
        process_security.make_security_descriptor(wide_to_utf8(long_form), nullptr, nullptr, permissions, descriptor, acl);
  Handle handle;
  NTSTATUS status = nt_create(long_form, parsed.access, FILE_ATTRIBUTE_NORMAL, kShareAll, parsed.disposition,
                              kOpenOptions | FILE_NON_DIRECTORY_FILE, security, handle);
  if (!NT_SUCCESS(status)) {
    errno = errno_for(status);
    return nullptr;
  }
  int descriptor_number = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), parsed.flags);
  if (descriptor_number < 0)
    return nullptr;
  handle.release();
  // Files under the root are read by the environment's own programs: no "\r\n" translation.
  // The C runtime knows nothing of "x", which the create disposition has done.
  std::string crt_mode;
  for (char c : mode)
    if (c != 'x')
      crt_mode += c == 't' ? 'b' : c;
  std::FILE *file = _fdopen(descriptor_number, crt_mode.c_str());
  if (!file)
    _close(descriptor_number);
  return file;
}

size_t native_size(const std::wstring &long_form) {
  Handle handle;
  if (!NT_SUCCESS(nt_open_existing(long_form, FILE_READ_ATTRIBUTES, 0, handle)))
    return 0;
  FILE_STANDARD_INFORMATION standard;
  IO_STATUS_BLOCK io;
  if (!NT_SUCCESS(NtQueryInformationFile(handle.get(), &io, &standard, sizeof standard, FileStandardInformation)))
    return 0;
  // The whole size: a package of more than 4 GB must not pass a size check it fails.
  return static_cast<size_t>(standard.EndOfFile.QuadPart);
}

namespace {

// Zero times and attributes are left as they are.
bool set_last_write_time(HANDLE handle, time_t mtime) {
  FILE_BASIC_INFORMATION basic = {};
  basic.LastWriteTime.QuadPart = file_time_from_unix(static_cast<int64_t>(mtime));
  return set_information(handle, &basic, sizeof basic, FileBasicInformation);
}

} // namespace

bool native_set_mtime(const std::wstring &long_form, time_t mtime) {
  Handle handle;
  if (!NT_SUCCESS(nt_open_existing(long_form, FILE_WRITE_ATTRIBUTES, 0, handle)))
    return false;
  return set_last_write_time(handle.get(), mtime);
}

bool native_set_file_mtime(std::FILE *file, time_t mtime) {
  if (std::fflush(file) != 0)
    return false;
  const intptr_t handle = _get_osfhandle(_fileno(file));
  return handle != -1 && set_last_write_time(reinterpret_cast<HANDLE>(handle), mtime);
}

native_mkdir_result native_create_directory(const std::wstring &long_form, mode_t permissions) {
  SECURITY_DESCRIPTOR descriptor;
  AclStorage acl;
  PSECURITY_DESCRIPTOR security = nullptr;
  if (permissions != 0)
    security = process_security.make_security_descriptor(wide_to_utf8(long_form), nullptr, nullptr, permissions | 040000,
                                                         descriptor, acl);
  Handle handle;
  NTSTATUS status = nt_create(long_form, FILE_LIST_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY, kShareAll, FILE_CREATE,
                              FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, security, handle);
  if (NT_SUCCESS(status))
    return native_mkdir_result::created;
  switch (status) {
  case STATUS_OBJECT_NAME_NOT_FOUND:
  case STATUS_OBJECT_PATH_NOT_FOUND:
    return native_mkdir_result::missing_parent;
  case STATUS_OBJECT_NAME_COLLISION:
    return native_mkdir_result::exists;
  default:
    return native_mkdir_result::failed;
  }
}

int native_make_symlink(const std::wstring &long_form, const std::string &target) {
  // A cut target would name another file than the one linked to.
  if (target.size() > kLongestSymlinkTarget)
    return 1;
  SECURITY_DESCRIPTOR descriptor;
  AclStorage acl;
  PSECURITY_DESCRIPTOR security =
      process_security.make_security_descriptor(wide_to_utf8(long_form), nullptr, nullptr, 0644, descriptor, acl);
  Handle handle;
  if (!NT_SUCCESS(nt_create(long_form, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, 0, FILE_CREATE,
                            FILE_NON_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, security, handle)))
    return 1;
  std::string content = "!<symlink>" + target;
  content.push_back('\0');
  DWORD written = 0;
  if (!WriteFile(handle.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
      written != content.size()) {
    handle.close();
    native_delete(long_form, false);
    return 1;
  }
  handle.close();
  native_set_attributes(long_form, FILE_ATTRIBUTE_SYSTEM);
  return 0;
}

int native_make_hardlink(const std::wstring &new_long_form, const std::wstring &existing_long_form) {
  if (!usable_name(new_long_form))
    return 1;
  Handle handle;
  if (!NT_SUCCESS(nt_open_existing(existing_long_form, READ_CONTROL, 0, handle)))
    return 1;
  std::vector<unsigned char> record = name_record<FILE_LINK_INFORMATION>(new_long_form, true);
  return set_information(handle.get(), record.data(), static_cast<ULONG>(record.size()), FileLinkInformation) ? 0 : 1;
}
