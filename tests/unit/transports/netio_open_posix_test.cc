#include "transports/netio.h"

#include <gtest/gtest.h>

#include "scripted_transports.h"
#include "test_log.h"

namespace {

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
    const bool made = NetIO::open(c.url, ConnectionSettings{c.method}) != nullptr;
    EXPECT_EQ(last_factory, c.factory) << c.url << " with " << c.method;
    EXPECT_EQ(made, *c.factory != 0) << c.url;
  }
  // A transport that cannot open its source is no transport.
  peers.clear();
  EXPECT_EQ(NetIO::open("http://m/none", ConnectionSettings{kNetMethodDirect}), nullptr);
}

} // namespace

