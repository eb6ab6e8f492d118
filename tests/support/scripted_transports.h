// The transports of the native tests: the native build has no network transports of its own, so
// the tests provide every factory NetIO::open calls (netio_open_posix_test.cc). Each serves the
// peer scripted for its URL and records which factory made it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What a scripted peer sends: its pieces, then the end or an error.
struct Peer {
  std::vector<std::string> pieces;
  bool error_at_end = false;
  int64_t announced = 0;
  // When set, the peer cannot be opened and the transport reports this as its failure.
  std::string failure;
  // Whether it sends the rest of the file when asked for it from a byte on; without, it sends the
  // whole file.
  bool ranges = false;
  // When set, asking for the rest of the file fails with this (a refused range).
  std::string range_failure;
};
// Every transport made, in order: its URL and the byte it asked for the file from (0 for all).
extern std::vector<std::pair<std::string, int64_t>> asked;
// By URL; a URL without a peer cannot be opened, except a "file://" URL of a file on disk.
extern std::map<std::string, Peer> peers;
// "http", "ftp", "system" or "file": the factory of the last transport made.
extern std::string last_factory;
