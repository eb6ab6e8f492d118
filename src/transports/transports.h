// The concrete transports, each made by its own file: NetIO::open is the only caller. Those that
// can ask for the rest of a file from byte `from` on do so when it is above 0 (see NetIO::offset);
// a local file is always read whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class NetIO;
struct ConnectionBounds;
struct ConnectionSettings;

// The program's own HTTP/1.0 client, directly or through the proxy (which also fetches ftp://).
std::unique_ptr<NetIO> make_http_transport(const std::string &url, const ConnectionSettings &connection, int64_t from);
// The program's own FTP client.
std::unique_ptr<NetIO> make_ftp_transport(const std::string &url, const ConnectionBounds &bounds, int64_t from);
// The system's internet library with the system's settings (NetIO_IE5), its low-speed bound from
// bounds; also every https:// URL.
std::unique_ptr<NetIO> make_system_transport(const std::string &url, const ConnectionBounds &bounds, int64_t from);
// A local file: the text after "file://", or the whole text, is the native path.
std::unique_ptr<NetIO> make_file_transport(const std::string &url);
