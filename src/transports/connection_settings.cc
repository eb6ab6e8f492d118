#include "transports/connection_settings.h"

#include <cstdlib>

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "transports/netio.h"

void load_connection_settings(ConnectionSettings &connection, const SettingsStore &store) {
  if (std::optional<std::string> method = store.get("net-method")) {
    if (casecompare(*method, "Direct") == 0)
      connection.method = kNetMethodDirect;
    else if (casecompare(*method, "Proxy") == 0)
      connection.method = kNetMethodProxy;
    else
      connection.method = kNetMethodSystem;
  }
  if (std::optional<std::string> host = store.get("net-proxy-host"))
    connection.proxy_host = *host;
  if (std::optional<std::string> port = store.get("net-proxy-port"))
    connection.proxy_port = std::atoi(port->c_str());
}

void save_connection_settings(const ConnectionSettings &connection, SettingsStore &store) {
  switch (connection.method) {
  case kNetMethodSystem:
    store.set("net-method", "IE");
    break;
  case kNetMethodDirect:
    store.set("net-method", "Direct");
    break;
  case kNetMethodProxy:
    store.set("net-method", "Proxy");
    store.set("net-proxy-host", connection.proxy_host.value_or(""));
    store.set("net-proxy-port", std::to_string(connection.proxy_port));
    break;
  default:
    break;
  }
}

bool usable_proxy_port(int port) { return port >= 1 && port <= 65535; }

bool usable_proxy(const std::optional<std::string> &host, int port) {
  return host && !host->empty() && usable_proxy_port(port);
}

std::optional<ProxyAddress> parse_proxy_option(const std::string &value) {
  const size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
    return std::nullopt;
  size_t digit = colon + 1;
  while (digit < value.size() && (value[digit] == ' ' || value[digit] == '\t'))
    ++digit;
  if (digit == value.size())
    return std::nullopt;
  long port = 0;
  for (size_t i = digit; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9')
      return std::nullopt;
    port = port * 10 + (value[i] - '0');
    if (port > 65535)
      return std::nullopt;
  }
  if (!usable_proxy_port(static_cast<int>(port)))
    return std::nullopt;
  return ProxyAddress{value.substr(0, colon), static_cast<int>(port)};
}

const char *net_method_name(int method) {
  switch (method) {
  case kNetMethodSystem:
    return "IE5";
  case kNetMethodDirect:
    return "Direct";
  default:
    return "Proxy";
  }
}

bool connection_can_go_on(int method, const std::optional<std::string> &host, int port) {
  return method != kNetMethodProxy || usable_proxy(host, port);
}

void apply_proxy_option(ConnectionSettings &connection, const std::string &value) {
  if (!value.empty()) {
    if (std::optional<ProxyAddress> proxy = parse_proxy_option(value)) {
      connection.method = kNetMethodProxy;
      connection.proxy_host = proxy->host;
      connection.proxy_port = proxy->port;
    } else {
      // Going around the proxy asked for could reach what it was meant to guard: the proxy stays
      // chosen without an address, which nothing can pass. Not the value itself: it may carry a
      // user name and password.
      Log(LogLevel::Plain) << "Refusing --proxy: expected HOST:PORT with a port from 1 to 65535" << end_log;
      connection.method = kNetMethodProxy;
      connection.proxy_host.reset();
      connection.proxy_port = 0;
    }
  }
  if (connection.method == kNetMethodUnset)
    connection.method = kNetMethodDirect;
}

std::string connection_unattended_stop(bool list_failed, int method, const std::optional<std::string> &host,
                                       int port) {
  if (list_failed)
    return "can't get list of download sites; name the download sites with --site (and --only-site to use no "
           "others)";
  if (!connection_can_go_on(method, host, port))
    return "the proxy is not usable (a host and a port from 1 to 65535 are needed); give it with --proxy HOST:PORT";
  return "";
}
