// The connection method and proxy kept between runs: "net-method" ("IE", "Direct" or "Proxy"),
// "net-proxy-host" and "net-proxy-port" in the settings store.
#pragma once

class SettingsStore;

void load_connection_settings(const SettingsStore &store);
// Method 0 (not chosen) stores nothing; keys not stored keep their old values.
void save_connection_settings(SettingsStore &store);
