// The scripted transports of the native tests (see scripted_transports.h).
#include "scripted_transports.h"

#include <gtest/gtest.h>

#include "net/netio.h"
#include "net/transports.h"

std::map<std::string, Peer> peers;
std::string last_factory;

namespace {

class ScriptedTransport : public NetIO {
public:
  explicit ScriptedTransport(const std::string &url) : NetIO(url) {
    auto found = peers.find(url);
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

std::unique_ptr<NetIO> made_by(const char *factory, const std::string &url) {
  last_factory = factory;
  return std::make_unique<ScriptedTransport>(url);
}

} // namespace

std::unique_ptr<NetIO> make_http_transport(const std::string &url) { return made_by("http", url); }
std::unique_ptr<NetIO> make_ftp_transport(const std::string &url) { return made_by("ftp", url); }
std::unique_ptr<NetIO> make_system_transport(const std::string &url) { return made_by("system", url); }
std::unique_ptr<NetIO> make_file_transport(const std::string &url) { return made_by("file", url); }
