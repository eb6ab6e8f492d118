// The scripted transports of the native tests (see scripted_transports.h).
#include "scripted_transports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "net/netio.h"
#include "net/transports.h"

std::map<std::string, Peer> peers;
std::string last_factory;

namespace {

class ScriptedTransport : public NetIO {
public:
  explicit ScriptedTransport(const std::string &url) : NetIO(url) {
    auto found = peers.find(url);
    if (found == peers.end())
      found = read_from_disk(url);
    if (found != peers.end()) {
      peer_ = &found->second;
      file_size = peer_->announced;
    }
  }
  bool ok() override { return peer_ != nullptr; }
  int64_t read(char *buffer, size_t count) override {
    if (next_ == peer_->pieces.size())
      return peer_->error_at_end ? -1 : 0;
    const std::string &piece = peer_->pieces[next_++];
    EXPECT_LE(piece.size(), count);
    piece.copy(buffer, piece.size());
    return static_cast<int64_t>(piece.size());
  }

private:
  Peer *peer_ = nullptr;
  size_t next_ = 0;
};

// A "file://" URL that no test scripted is the file on disk, served in small pieces.
std::map<std::string, Peer>::iterator read_from_disk(const std::string &url) {
  if (url.compare(0, 7, "file://") != 0)
    return peers.end();
  std::ifstream in(url.substr(7), std::ios::binary);
  if (!in)
    return peers.end();
  std::ostringstream content;
  content << in.rdbuf();
  const std::string bytes = content.str();
  Peer peer;
  for (size_t at = 0; at < bytes.size(); at += 1024)
    peer.pieces.push_back(bytes.substr(at, 1024));
  return peers.emplace(url, peer).first;
}

std::unique_ptr<NetIO> made_by(const char *factory, const std::string &url) {
  last_factory = factory;
  return std::make_unique<ScriptedTransport>(url);
}

} // namespace

std::unique_ptr<NetIO> make_http_transport(const std::string &url) { return made_by("http", url); }
std::unique_ptr<NetIO> make_ftp_transport(const std::string &url) { return made_by("ftp", url); }
std::unique_ptr<NetIO> make_system_transport(const std::string &url) { return made_by("system", url); }
std::unique_ptr<NetIO> make_file_transport(const std::string &url) { return made_by("file", url); }
