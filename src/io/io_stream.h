// One byte-stream interface for every file, buffer and archive member, and the URL operations
// that reach files through providers registered by URL prefix ("file://", "zelfile://").
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <sys/types.h>

enum io_stream_seek_t { IO_SEEK_SET = 0, IO_SEEK_CUR = 1, IO_SEEK_END = 2 };
enum io_stream_link_t { IO_STREAM_SYMLINK = 0, IO_STREAM_HARDLINK = 1 };
// What a path given to make_path names.
enum path_type_t { PATH_TO_DIR = 0, PATH_TO_FILE = 1 };

class IOStreamProvider;

class io_stream {
public:
  virtual int set_mtime(time_t mtime) = 0;
  virtual time_t get_mtime() = 0;
  virtual mode_t get_permissions() = 0;
  virtual size_t get_size() = 0;
  // 0 at the end, negative on error.
  virtual int64_t read(void *buffer, size_t length) = 0;
  virtual int64_t write(const void *buffer, size_t length) = 0;
  // Like read, without moving the position.
  virtual int64_t peek(void *buffer, size_t length) = 0;
  virtual int64_t tell() = 0;
  // 0 done, -1 failed.
  virtual int seek(int64_t offset, io_stream_seek_t whence) = 0;
  // 0 while the stream is usable, else an errno value.
  virtual int error() = 0;
  // One line without its "\n" (and a "\r" before it), at most capacity - 1 bytes; nullptr at the
  // end or on error.
  virtual char *gets(char *buffer, size_t capacity);
  virtual ~io_stream() = default;
  // Forces what was written onto the storage device, so that a rename that follows cannot
  // outlive the data after a power loss. 0 when done; streams with nothing to force succeed.
  virtual int sync() { return 0; }
  // Hands what was written to the system, so that it outlives the process (not a power loss).
  // 0 when done; streams with nothing to hand over succeed.
  virtual int flush() { return 0; }

  // The URL operations. Each throws std::invalid_argument for a URL no provider serves.
  static void register_provider(IOStreamProvider &provider, const std::string &prefix);
  // nullptr when the stream could not be opened.
  static std::unique_ptr<io_stream> open(const std::string &url, const std::string &mode, mode_t permissions);
  static int exists(const std::string &url);
  static int remove(const std::string &url);
  static int mkpath_p(path_type_t kind, const std::string &url, mode_t permissions);
  // from is the new name; to is the existing file (hard link) or the link text (symbolic link).
  static int mklink(const std::string &from, const std::string &to, io_stream_link_t type);
  static int move(const std::string &from, const std::string &to);
  // 0 on success.
  static int64_t copy(io_stream *source, io_stream *destination);
};

class IOStreamProvider {
public:
  virtual int exists(const std::string &path) const = 0;
  virtual int remove(const std::string &path) const = 0;
  virtual int mklink(const std::string &from, const std::string &to, io_stream_link_t type) const = 0;
  // Never nullptr: a failed open is reported by the stream's error().
  virtual std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode,
                                          mode_t permissions) const = 0;
  virtual ~IOStreamProvider() = default;
  virtual int move(const std::string &from, const std::string &to) const = 0;
  virtual int mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const = 0;

  const std::string &prefix() const { return prefix_; }

private:
  friend class io_stream;
  std::string prefix_;
};
