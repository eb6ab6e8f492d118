#include "io/io_stream_file.h"

#include <cerrno>
#include <cstdio>

#include "frame/log.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"
#include "io/stdio_file.h"

io_stream_file::io_stream_file(const std::string &path, const std::string &mode, mode_t permissions) : path_(path) {
  if (path_.empty()) {
    errno_ = EINVAL;
    return;
  }
  if (!mode.empty())
    open_file(mode, permissions);
}

io_stream_file::~io_stream_file() {
  if (file_)
    std::fclose(file_);
}

const std::wstring &io_stream_file::long_form() {
  if (!long_form_made_) {
    long_form_result_ = make_long_path(path_, kLongestLongPath + 1, long_form_);
    long_form_made_ = true;
  }
  return long_form_;
}

bool io_stream_file::open_file(const std::string &mode, mode_t permissions) {
  const std::wstring &wide = long_form();
  if (long_form_result_ != long_path_result::ok) {
    errno_ = long_path_errno(long_form_result_);
    return false;
  }
  file_ = native_open(wide, mode, permissions);
  if (!file_) {
    errno_ = errno;
    return false;
  }
  return true;
}

int io_stream_file::set_mtime(time_t mtime) {
  if (path_.empty())
    return 1;
  if (file_) {
    // Through the open handle when it may: no second open of the file.
    const bool set = native_set_file_mtime(file_, mtime);
    std::fclose(file_);
    file_ = nullptr;
    if (set)
      return 0;
  }
  return native_set_mtime(long_form(), mtime) ? 0 : 1;
}

size_t io_stream_file::get_size() { return path_.empty() ? 0 : native_size(long_form()); }

int64_t io_stream_file::read(void *buffer, size_t length) {
  if (!file_)
    return 0;
  size_t got = std::fread(buffer, 1, length, file_);
  // A failed read is no end of file: copying it must not report success.
  if (got == 0 && length > 0 && std::ferror(file_))
    return -1;
  return static_cast<int64_t>(got);
}

int64_t io_stream_file::write(const void *buffer, size_t length) {
  return file_ ? static_cast<int64_t>(std::fwrite(buffer, 1, length, file_)) : 0;
}

int io_stream_file::flush() {
  if (!file_)
    return EBADF;
  return std::fflush(file_) == 0 ? 0 : errno ? errno : EIO;
}

int io_stream_file::sync() {
  if (int failed = flush())
    return failed;
  return stdio_force_to_disk(file_) ? 0 : EIO;
}

int64_t io_stream_file::peek(void *buffer, size_t length) {
  if (!file_)
    return 0;
  int64_t position = stdio_tell(file_);
  int64_t got = read(buffer, length);
  stdio_seek(file_, position, SEEK_SET);
  return got;
}

int64_t io_stream_file::tell() { return file_ ? stdio_tell(file_) : 0; }

int io_stream_file::seek(int64_t offset, io_stream_seek_t whence) {
  if (!file_) {
    errno_ = EBADF;
    return -1;
  }
  const int origin = whence == IO_SEEK_SET ? SEEK_SET : whence == IO_SEEK_CUR ? SEEK_CUR : SEEK_END;
  return stdio_seek(file_, offset, origin) == 0 ? 0 : -1;
}

int io_stream_file::error() { return file_ ? std::ferror(file_) : errno_; }

int move_directory_out_of_the_way(const std::string &native_path, const std::string &shown_name) {
  std::string free_name;
  for (unsigned n = 1;; ++n) {
    free_name = native_path + "old-" + std::to_string(n);
    if (native_get_attributes(long_path(free_name)) == kNoAttributes)
      break;
  }
  Log(LogLevel::Plain) << "warning: moving directory \"" << shown_name << "\" out of the way to " << free_name
                       << end_log;
  // Never replacing: a name that only looked free must not cost another file.
  return native_rename(long_path(native_path), long_path(free_name), false) ? 0 : 1;
}

int remove_native_path(const std::string &path) {
  if (path.empty())
    return 1;
  const std::wstring long_form = long_path(path);
  uint32_t attributes = native_get_attributes(long_form);
  if (attributes == kNoAttributes)
    return 0;
  if (attributes & kAttributeDirectory) {
    move_directory_out_of_the_way(path, path);
    return native_delete(long_form, true) ? 0 : 1;
  }
  if (attributes & kAttributeReadOnly)
    native_set_attributes(long_form, attributes & ~kAttributeReadOnly);
  return native_delete(long_form, false) ? 0 : 1;
}

int FileProvider::exists(const std::string &path) const {
  uint32_t attributes = native_get_attributes(long_path(path));
  return attributes != kNoAttributes && !(attributes & (kAttributeDirectory | kAttributeDevice)) ? 1 : 0;
}

int FileProvider::remove(const std::string &path) const { return remove_native_path(path); }

int FileProvider::mklink(const std::string &from, const std::string &to, io_stream_link_t type) const {
  if (from.empty() || type != IO_STREAM_SYMLINK || to.empty())
    return 1;
  return native_make_symlink(long_path(from), to);
}

std::unique_ptr<io_stream> FileProvider::open(const std::string &path, const std::string &mode,
                                              mode_t permissions) const {
  return std::make_unique<io_stream_file>(path, mode, permissions);
}

int FileProvider::move(const std::string &from, const std::string &to) const {
  if (from.empty() || to.empty())
    return 1;
  return native_rename_replacing(from, to);
}

int FileProvider::mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const {
  return make_directories(kind == PATH_TO_DIR, path, permissions);
}
