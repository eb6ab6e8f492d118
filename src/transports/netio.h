// The one interface every read of a URL goes through: a transport opened for one URL, read to its
// end and destroyed. NetIO::open chooses the transport from the URL's scheme and the connection
// method; the transports are NetIO_HTTP and NetIO_FTP (the program's own clients), NetIO_IE5 (the
// system's internet library) and NetIO_File (local files).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "transports/low_speed_bound.h"

// The connection page's choices.
enum NetMethod {
  kNetMethodUnset = 0,
  kNetMethodSystem = 511, // the system's internet settings (NetIO_IE5)
  kNetMethodDirect = 512,
  kNetMethodProxy = 513,  // through an HTTP proxy, which also fetches ftp:// URLs
};
// How long a transport waits: for a connection, and for any progress of a send or a receive.
// A wait that runs out is a read error; see unreachable_hosts for what follows from it.
// A peer that sends a little now and then is bounded by the low-speed bound (low_speed_bound.h).
const int kConnectTimeoutSeconds = 15;
const int kTransferTimeoutSeconds = 30;

// The same bounds in milliseconds, as the transports apply them: for the connect, for any
// progress of a send or a receive, and the low-speed window for every kLowSpeedBytes received.
struct ConnectionBounds {
  uint32_t connect_ms = kConnectTimeoutSeconds * 1000u;
  uint32_t silence_ms = kTransferTimeoutSeconds * 1000u;
  uint32_t low_speed_ms = uint32_t(kLowSpeedSeconds) * 1000;
};

// One run's connection, as the connection page leaves it: how every transfer reaches the network.
struct ConnectionSettings {
  int method = kNetMethodUnset;
  std::optional<std::string> proxy_host;
  int proxy_port = 0;
  // The program's; tests give shorter ones, so that a timeout takes a fraction of a second.
  ConnectionBounds bounds;
};

class NetIO {
public:
  // The transport for url over the connection, or nullptr when there is none for it or it could
  // not open its source. With from above 0 it asks only for the bytes from there on (HTTP Range, FTP REST); `offset`
  // tells whether the server sends them or the whole file.
  static std::unique_ptr<NetIO> open(const std::string &url, const ConnectionSettings &connection, int64_t from = 0);
  // Transfers side by side must not share a connection: the program's own FTP client keeps one
  // control connection for the whole process, so its transfers take turns. The lock is held for
  // the life of such a transfer; for every other URL it holds nothing.
  static std::unique_lock<std::mutex> take_turn(const std::string &url, const ConnectionSettings &connection);

  virtual ~NetIO() = default;
  // Whether the transport could open its source.
  virtual bool ok() { return false; }
  // Up to count bytes: the number read, 0 at the end, negative on error (a timeout included).
  virtual int64_t read(char *buffer, size_t count) { return 0; }

  // (Re)parses a URL into the fields below; transports call it again when they follow a redirect.
  void set_url(const std::string &text);

  // Announced by the remote side (the whole file's size, also when only its rest is sent); 0
  // when unknown.
  int64_t file_size = 0;
  // Where in the file the body starts: the byte asked for when the server sends the rest of the
  // file from there, else 0 (the whole file).
  int64_t offset = 0;
  std::string url;
  std::optional<std::string> scheme;
  // The URL's user information ("user:password@" before the host), percent-escapes decoded; the
  // password is none when only a user is given.
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::optional<std::string> host;
  // 0 when the URL gives none, or one that is not a number from 1 to 65535.
  int port = 0;
  std::optional<std::string> path;
  // Whether a rejected FTP login may offer the login dialog (attended runs only).
  bool ftp_login_allowed = false;

protected:
  NetIO() = default;
  explicit NetIO(const std::string &text) { set_url(text); }
};
