// What the connection page makes of --proxy and of the proxy it is given.
#include <gtest/gtest.h>

#include "transports/connection_settings.h"
#include "transports/netio.h"
#include "test_log.h"

namespace {

TEST(ProxyOption, HostColonPortWithAPortFrom1To65535) {
  struct Case {
    const char *value;
    bool usable;
    const char *host = "";
    int port = 0;
  } cases[] = {
      {"proxy.lan:8080", true, "proxy.lan", 8080},
      {"proxy.lan: 3128", true, "proxy.lan", 3128},
      {"[::1]:3128", true, "[::1]", 3128},
      {"proxy.lan:1", true, "proxy.lan", 1},
      {"proxy.lan:65535", true, "proxy.lan", 65535},
      {"proxy.lan:", false},
      {":8080", false},
      {"proxy.lan", false},
      {"proxy.lan:0", false},
      {"proxy.lan:65536", false},
      {"proxy.lan:99999999999999999999", false},
      {"proxy.lan:-1", false},
      {"proxy.lan:80x", false},
      {"proxy.lan: ", false},
  };
  for (const Case &c : cases) {
    std::optional<ProxyAddress> proxy = parse_proxy_option(c.value);
    ASSERT_EQ(proxy.has_value(), c.usable) << c.value;
    if (proxy) {
      EXPECT_EQ(proxy->host, c.host);
      EXPECT_EQ(proxy->port, c.port) << c.value;
    }
  }
}

TEST(ProxyOption, AUsableValueChoosesTheProxyAndAnUnusableOneStopsTheConnectionPage) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ConnectionSettings connection;
  apply_proxy_option(connection, "");
  EXPECT_EQ(connection.method, kNetMethodDirect) << "an unchosen method becomes the direct connection";
  // Neither the direct connection nor a proxy remembered from an earlier run.
  connection.method = kNetMethodProxy;
  connection.proxy_host = "old.proxy.lan";
  connection.proxy_port = 3128;
  apply_proxy_option(connection, "proxy.lan:70000");
  EXPECT_EQ(log.messages().back(), "Refusing --proxy: expected HOST:PORT with a port from 1 to 65535");
  EXPECT_EQ(connection.method, kNetMethodProxy);
  EXPECT_FALSE(connection_can_go_on(connection.method, connection.proxy_host, connection.proxy_port));
  EXPECT_NE(connection_unattended_stop(false, connection.method, connection.proxy_host, connection.proxy_port).find("--proxy"),
            std::string::npos);
  connection.method = kNetMethodSystem;
  apply_proxy_option(connection, "");
  EXPECT_EQ(connection.method, kNetMethodSystem);
  apply_proxy_option(connection, "proxy.lan:8080");
  EXPECT_EQ(connection.method, kNetMethodProxy);
  EXPECT_EQ(connection.proxy_host, std::optional<std::string>("proxy.lan"));
  EXPECT_EQ(connection.proxy_port, 8080);
}

TEST(ConnectionPage, NextWantsAUsableProxyAndAnUnattendedRunStopsWithoutOne) {
  const std::optional<std::string> host("proxy.lan"), none;
  struct Case {
    int method;
    std::optional<std::string> host;
    int port;
    bool go_on;
  } cases[] = {
      {kNetMethodDirect, none, 0, true},        {kNetMethodSystem, none, 70000, true},
      {kNetMethodProxy, host, 8080, true},      {kNetMethodProxy, none, 8080, false},
      {kNetMethodProxy, std::string(""), 8080, false},
      {kNetMethodProxy, host, 0, false},        {kNetMethodProxy, host, 65536, false},
      {kNetMethodProxy, host, -80, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(connection_can_go_on(c.method, c.host, c.port), c.go_on) << c.method << " " << c.port;
    EXPECT_EQ(connection_unattended_stop(false, c.method, c.host, c.port).empty(), c.go_on);
  }
  EXPECT_NE(connection_unattended_stop(true, kNetMethodDirect, none, 0).find("--site"), std::string::npos);
  EXPECT_STREQ(net_method_name(kNetMethodSystem), "IE5");
  EXPECT_STREQ(net_method_name(kNetMethodDirect), "Direct");
  EXPECT_STREQ(net_method_name(kNetMethodProxy), "Proxy");
}

} // namespace
