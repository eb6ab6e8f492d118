#include "net/connection_settings.h"

#include <cstdlib>

#include "frame/settings.h"
#include "frame/text.h"
#include "net/netio.h"

void load_connection_settings(const SettingsStore &store) {
  if (std::optional<std::string> method = store.get("net-method")) {
    if (casecompare(*method, "Direct") == 0)
      net_method = kNetMethodDirect;
    else if (casecompare(*method, "Proxy") == 0)
      net_method = kNetMethodProxy;
    else
      net_method = kNetMethodSystem;
  }
  if (std::optional<std::string> host = store.get("net-proxy-host"))
    net_proxy_host = *host;
  if (std::optional<std::string> port = store.get("net-proxy-port"))
    net_proxy_port = std::atoi(port->c_str());
}

void save_connection_settings(SettingsStore &store) {
  switch (net_method) {
  case kNetMethodSystem:
    store.set("net-method", "IE");
    break;
  case kNetMethodDirect:
    store.set("net-method", "Direct");
    break;
  case kNetMethodProxy:
    store.set("net-method", "Proxy");
    store.set("net-proxy-host", net_proxy_host.value_or(""));
    store.set("net-proxy-port", std::to_string(net_proxy_port));
    break;
  default:
    break;
  }
}
