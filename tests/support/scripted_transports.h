// The transports of the native tests: the native build has no network transports of its own, so
// the tests provide every factory NetIO::open calls (netio_open_posix_test.cc). Each serves the
// peer scripted for its URL and records which factory made it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a scripted peer sends: its pieces, then the end or an error.
struct Peer {
  std::vector<std::string> pieces;
  bool error_at_end = false;
  int64_t announced = 0;
  // When set, the peer cannot be opened and the transport reports this as its failure.
  std::string failure;
};
// By URL; a URL without a peer cannot be opened, except a "file://" URL of a file on disk.
extern std::map<std::string, Peer> peers;
// "http", "ftp", "system" or "file": the factory of the last transport made.
extern std::string last_factory;
