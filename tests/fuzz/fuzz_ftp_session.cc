// fuzz-libraries: memory_sockets own_transports transports
// Whole sessions of the own FTP client over in-memory sockets: the first octet chooses (bit 0: two
// files over the one control connection, bit 1: an attended run whose logins are answered, bit 2:
// a user and password in the URL); the rest is the script of everything the server says on the
// control and data connections (memory_sockets.h). Each command sent is one line ending in its own
// CR LF. The control connection is dropped after each input, so that every input starts afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_sockets.h"
#include "transports/transports.h"
#include "session_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const uint8_t choice = data[0];
  start_session(choice & 2);
  const std::string site = std::string("ftp://") + (choice & 4 ? "zel:pa55@" : "") + "mirror.test/zelvan/";
  memory_sockets::start(data + 1, size - 1);
  for (const char *file : {"setup.ini", "release/a b.tar.xz"}) {
    const std::unique_ptr<NetIO> transport = make_ftp_transport(site + file, ConnectionBounds(), 0);
    read_to_end(*transport, size);
    if (!(choice & 1))
      break;
  }
  check_sent_lines();
  // A host that resolves to nothing replaces the kept control connection and keeps none.
  make_ftp_transport(std::string("ftp://") + memory_sockets::kUnresolvableHost + "/x", ConnectionBounds(), 0);
  return 0;
}
