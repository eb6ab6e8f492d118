// The connection method and proxy kept between runs: "net-method" ("IE", "Direct" or "Proxy"),
// "net-proxy-host" and "net-proxy-port" in the settings store; and what the connection page (205)
// makes of them and of --proxy.
#pragma once

#include <optional>
#include <string>

class SettingsStore;
struct ConnectionSettings;

void load_connection_settings(ConnectionSettings &connection, const SettingsStore &store);
// Method 0 (not chosen) stores nothing; keys not stored keep their old values.
void save_connection_settings(const ConnectionSettings &connection, SettingsStore &store);

// A TCP port: 1 to 65535.
bool usable_proxy_port(int port);
// A proxy the transports can reach: a host and a usable port.
bool usable_proxy(const std::optional<std::string> &host, int port);

// A --proxy value: host, ":" (the last one), port. None when the ":" is missing, first or last, or
// the port (leading blanks skipped) is not a number from 1 to 65535.
struct ProxyAddress {
  std::string host;
  int port;
};
std::optional<ProxyAddress> parse_proxy_option(const std::string &value);

// The method's word in the log line "net: ...".
const char *net_method_name(int method);
// Next is offered unless the chosen method is a proxy that cannot be used.
bool connection_can_go_on(int method, const std::optional<std::string> &host, int port);

// On the connection page's first showing: a usable --proxy value chooses that proxy; an unusable
// one is logged and leaves the proxy chosen without an address, so that the page cannot go on; a
// method still unchosen becomes the direct connection.
void apply_proxy_option(ConnectionSettings &connection, const std::string &value);

// Why an unattended run cannot pass the connection page (empty when it can): the mirror list
// could not be had, or the chosen proxy cannot be used.
std::string connection_unattended_stop(bool list_failed, int method, const std::optional<std::string> &host,
                                       int port);
