// A stream that collects the lines of one multi-line setting (a list of mirrors, say) and stores
// them as the setting's value when it is destroyed. It reads and writes nothing.
#pragma once

#include <string>

#include "io/io_stream.h"

class SettingsStore;

class io_stream_key : public io_stream {
public:
  io_stream_key(SettingsStore &store, const std::string &name) : store_(store), name_(name) {}
  // The collected lines, without the last one's "\n", become the setting's value.
  ~io_stream_key() override;

  void append_line(const std::string &line) override { text_ += line + "\n"; }
  void append_line(const char *line) override { append_line(std::string(line)); }

  int set_mtime(time_t) override { return 0; }
  time_t get_mtime() override { return 0; }
  mode_t get_permissions() override { return 0; }
  size_t get_size() override { return 0; }
  int64_t read(void *, size_t) override { return 0; }
  int64_t write(const void *, size_t) override { return 0; }
  int64_t peek(void *, size_t) override { return 0; }
  int64_t tell() override { return 0; }
  int seek(int64_t, io_stream_seek_t) override { return 0; }
  int error() override { return 0; }

private:
  SettingsStore &store_;
  std::string name_;
  std::string text_;
};
