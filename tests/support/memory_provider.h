// A URL provider for tests whose files are strings kept in memory by path. Get the one for a prefix
// with memory_provider("file://"): a prefix can be registered only once per process, so every test
// of a program shares it (call clear() in SetUp). A path starting with "bad" cannot be opened;
// reading a missing path fails.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "io/io_stream.h"

class MemoryProvider : public IOStreamProvider {
public:
  int exists(const std::string &path) const override;
  int remove(const std::string &path) const override;
  int mklink(const std::string &from, const std::string &to, io_stream_link_t type) const override;
  std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode, mode_t permissions) const override;
  int move(const std::string &from, const std::string &to) const override;
  int mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const override;

  void clear();

  // Contents by path, written through open ("wb" truncates, "ab" appends).
  mutable std::map<std::string, std::string> files;
  // Permission bits each file was created with.
  mutable std::map<std::string, mode_t> modes;
  // What was asked of the provider, in order: "from=to" for links (symbolic "from->to"),
  // "from>to" for moves, kind followed by path for mkdir_p.
  mutable std::vector<std::string> links, moves, made;
  // Set to make every move fail after it was recorded, as a rename refused by the system would.
  mutable bool fail_moves = false;
  // When set, forcing a file to disk fails with EIO.
  mutable bool fail_syncs = false;
  // The paths whose files were forced to disk, in order.
  mutable std::vector<std::string> synced;
  // The most bytes a file opened for writing takes in; the rest is dropped although the write
  // reports it done, as buffered data that is lost when a full disk refuses it at close.
  mutable size_t write_limit = std::string::npos;
  // The most bytes a file opened for reading gives; its reads fail after that, as a disk that
  // cannot read on would.
  mutable size_t read_limit = std::string::npos;
};

// The process's memory provider for prefix, registered on first use.
MemoryProvider &memory_provider(const std::string &prefix);
