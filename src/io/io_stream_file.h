// Native files: "file://" URLs whose path is a Windows path, read and written through the C
// library over native handles opened with long paths (io/native_file.h). The program registers it
// at start-up (io/disk_providers.h); the native build's tests register it over a scratch directory.
#pragma once

#include <cstdio>
#include <string>

#include "io/io_stream.h"
#include "io/long_path.h"

class io_stream_file : public io_stream {
public:
  // An empty mode opens no file: the stream then serves get_size and set_mtime for the path.
  io_stream_file(const std::string &path, const std::string &mode, mode_t permissions);
  ~io_stream_file() override;

  // Closes the stream's file first.
  int set_mtime(time_t mtime) override;
  time_t get_mtime() override { return 0; }
  mode_t get_permissions() override { return 0; }
  size_t get_size() override;
  int64_t read(void *buffer, size_t length) override;
  int64_t write(const void *buffer, size_t length) override;
  int64_t peek(void *buffer, size_t length) override;
  int64_t tell() override;
  int seek(int64_t offset, io_stream_seek_t whence) override;
  int error() override;
  int sync() override;
  int flush() override;

protected:
  // For streams that find their native path themselves.
  io_stream_file() = default;
  void set_path(const std::string &native_path) { path_ = native_path; }
  void fail(int error_number) { errno_ = error_number; }
  // Opens path_ with the mode; false with the error number stored.
  bool open_file(const std::string &mode, mode_t permissions);
  const std::string &native_path() const { return path_; }

private:
  // The long form is computed on first use and kept.
  const std::wstring &long_form();

  std::FILE *file_ = nullptr;
  int errno_ = 0;
  std::string path_;
  std::wstring long_form_;
  bool long_form_made_ = false;
  long_path_result long_form_result_ = long_path_result::ok;
};

class FileProvider : public IOStreamProvider {
public:
  // A file that is neither a directory nor a device.
  int exists(const std::string &path) const override;
  // A directory is moved out of the way and then reported as not removed (1).
  int remove(const std::string &path) const override;
  int mklink(const std::string &from, const std::string &to, io_stream_link_t type) const override;
  std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode, mode_t permissions) const override;
  int move(const std::string &from, const std::string &to) const override;
  int mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const override;
};

// The native remove behind both providers: 0 when the path is gone (or was never there), 1 when it
// could not be deleted or was a directory that was moved out of the way instead.
int remove_native_path(const std::string &path);

// Renames the directory at native_path to its name followed by "old-1", "old-2", ... (the first
// free one), warning on standard error with shown_name. 0 when it was moved.
int move_directory_out_of_the_way(const std::string &native_path, const std::string &shown_name);
