#include "net/netio.h"

#include <gtest/gtest.h>

#include "net/transports.h"
#include "scripted_transports.h"
#include "test_log.h"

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

struct ChoiceCase {
  const char *url;
  int method;
  const char *factory; // "" when no transport is made
};

TEST(TransportChoice, ByTheSchemeInAnyCaseAndTheConnectionMethod) {
  QuietStdout quiet;
  fresh_test_log();
  const ChoiceCase cases[] = {
      {"http://m/a", kNetMethodDirect, "http"},    {"HTTP://m/a", kNetMethodDirect, "http"},
      {"http://m/a", kNetMethodProxy, "http"},     {"http://m/a", kNetMethodSystem, "system"},
      {"ftp://m/a", kNetMethodDirect, "ftp"},      {"Ftp://m/a", kNetMethodProxy, "http"},
      {"ftp://m/a", kNetMethodSystem, "system"},   {"https://m/a", kNetMethodDirect, "system"},
      {"HTTPS://m/a", kNetMethodProxy, "system"},  {"file://C:\\x\\a", kNetMethodDirect, "file"},
      {"FILE:///C:/a", kNetMethodSystem, "file"},  {"C:\\x\\a", kNetMethodDirect, "file"},
      {"relative\\a", kNetMethodProxy, "file"},  {"http://m/a", kNetMethodUnset, ""},
      {"gopher://m/a", kNetMethodDirect, ""},      {"ftps://m/a", kNetMethodSystem, ""},
  };
  for (const ChoiceCase &c : cases) {
    peers.clear();
    peers[c.url] = Peer{};
    last_factory.clear();
    net_method = c.method;
    const bool made = NetIO::open(c.url) != nullptr;
    EXPECT_EQ(last_factory, c.factory) << c.url << " with " << c.method;
    EXPECT_EQ(made, *c.factory != 0) << c.url;
  }
  // A transport that cannot open its source is no transport.
  peers.clear();
  net_method = kNetMethodDirect;
  EXPECT_EQ(NetIO::open("http://m/none"), nullptr);
  net_method = kNetMethodUnset;
}

} // namespace

std::unique_ptr<NetIO> make_http_transport(const std::string &url) { return made_by("http", url); }
std::unique_ptr<NetIO> make_ftp_transport(const std::string &url) { return made_by("ftp", url); }
std::unique_ptr<NetIO> make_system_transport(const std::string &url) { return made_by("system", url); }
std::unique_ptr<NetIO> make_file_transport(const std::string &url) { return made_by("file", url); }
