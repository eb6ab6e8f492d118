// Over the in-memory files that stand in for "file://" in the native build.
#include "transports/connection_settings.h"

#include <gtest/gtest.h>

#include "frame/settings.h"
#include "memory_provider.h"
#include "transports/netio.h"

namespace {

TEST(ConnectionSettings, MethodNamesLoadCaseBlindAndAnyOtherWordMeansTheSystemSettings) {
  MemoryProvider &files = memory_provider("file://");
  const std::pair<const char *, int> cases[] = {
      {"Direct", kNetMethodDirect}, {"direct", kNetMethodDirect}, {"PROXY", kNetMethodProxy},
      {"ie", kNetMethodSystem},     {"socks", kNetMethodSystem},
  };
  for (const auto &[stored, method] : cases) {
    files.clear();
    files.files["/cache/setup.rc"] = std::string("net-method\n\t") + stored + "\nnet-proxy-host\n\tproxy.lan\n"
                                     "net-proxy-port\n\t3128\n";
    ConnectionSettings connection;
    SettingsStore store("/cache");
    load_connection_settings(connection, store);
    EXPECT_EQ(connection.method, method) << stored;
    EXPECT_EQ(connection.proxy_host, std::optional<std::string>("proxy.lan"));
    EXPECT_EQ(connection.proxy_port, 3128);
  }
}

TEST(ConnectionSettings, SavingStoresTheMethodAndOnlyAProxyItsAddress) {
  MemoryProvider &files = memory_provider("file://");
  files.clear();
  files.files["/cache/setup.rc"] = "net-proxy-host\n\told.lan\n";
  ConnectionSettings connection;
  {
    SettingsStore store("/cache");
    connection.method = kNetMethodDirect;
    save_connection_settings(connection, store);
  }
  EXPECT_EQ(files.files["/cache/setup.rc"], "net-proxy-host\n\told.lan\nnet-method\n\tDirect\n");
  {
    SettingsStore store("/cache");
    connection.method = kNetMethodProxy;
    connection.proxy_host = "proxy.lan";
    connection.proxy_port = 8080;
    save_connection_settings(connection, store);
  }
  EXPECT_EQ(files.files["/cache/setup.rc"],
            "net-proxy-host\n\tproxy.lan\nnet-method\n\tProxy\nnet-proxy-port\n\t8080\n");
}

} // namespace
