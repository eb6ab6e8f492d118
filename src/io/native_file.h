// The file operations beneath the file providers, on the Windows native (NT) interface with long
// paths (io/long_path.h). Everything is opened with backup intent, shared for reading, writing and
// deleting, and without following reparse points. The native build has a POSIX twin with the same
// contract (native_file_posix.cc).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/types.h>

// What get attributes gives for a path that cannot be opened or queried.
const uint32_t kNoAttributes = 0xFFFFFFFFu;
const uint32_t kAttributeReadOnly = 0x1;
const uint32_t kAttributeSystem = 0x4;
const uint32_t kAttributeDirectory = 0x10;
const uint32_t kAttributeDevice = 0x40;

// On failure each operation below sets the system's last error from the NT status (errno on POSIX).
uint32_t native_get_attributes(const std::wstring &long_form);
// 0 means "normal"; the times stay as they are.
bool native_set_attributes(const std::wstring &long_form, uint32_t attributes);
bool native_delete(const std::wstring &long_form, bool directory);
enum class native_delete_result { deleted, missing, directory, failed };
// Deletes a file (never a directory), read-only or not, in as few calls as the system allows:
// one open that deletes the file as it closes. What is not there, or cannot even be looked at,
// is missing.
native_delete_result native_delete_file(const std::wstring &long_form);
// Removes an empty directory. still_there: the directory was found but stays (it is not empty, or
// in use), so its parents cannot be empty either; not_found: nothing could be opened as the
// directory (it is missing, or the name is not one).
enum class native_rmdir_result { removed, still_there, not_found };
native_rmdir_result native_remove_directory(const std::wstring &long_form);
bool native_rename(const std::wstring &from, const std::wstring &to, bool replace);

// A C library file over the native file: mode "r", "w" or "a" followed by any of "b", "t", "+",
// and "x" after "w" to make the file only when nothing has the name; a new file gets an access
// list from the POSIX bits unless they are 0. nullptr with errno set (2 missing, 17 the name is
// in use, 22 invalid name or mode, 13 anything else).
std::FILE *native_open(const std::wstring &long_form, const std::string &mode, mode_t permissions);

// The size in bytes; 0 when the file cannot be opened.
size_t native_size(const std::wstring &long_form);
// Sets only the last-write time; false when the file cannot be opened or changed.
bool native_set_mtime(const std::wstring &long_form, time_t mtime);
// The same through a file opened for writing, after writing out what it buffers; false when the
// handle may not change the time.
bool native_set_file_mtime(std::FILE *file, time_t mtime);

enum class native_mkdir_result { created, missing_parent, exists, failed };
// Creates one directory with an access list from the bits (inheritable), or none when they are 0.
native_mkdir_result native_create_directory(const std::wstring &long_form, mode_t permissions);

// A new file (never replacing one) holding "!<symlink>", the target and a zero byte, marked
// "system" only, as the environment stores symbolic links. 0 made, 1 failed.
int native_make_symlink(const std::wstring &long_form, const std::string &target);
// A second name for an existing file, replacing a file of that name. 0 made, 1 failed.
int native_make_hardlink(const std::wstring &new_long_form, const std::wstring &existing_long_form);

// Multibyte wrappers: 0 done, -1 failed.
int native_unlink(const std::string &path);
int native_rename_replacing(const std::string &from, const std::string &to);
