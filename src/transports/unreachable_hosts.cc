/*
 * Keeps a process-wide set of host and port pairs marked unreachable, until all are forgotten
 * together. Every access holds one mutex, so threads can share it.
 */
#include "transports/unreachable_hosts.h"

#include <mutex>
#include <set>

namespace {

std::mutex hosts_mutex;

std::set<std::string> &hosts() {
  static std::set<std::string> unreachable;
  return unreachable;
}

// The host is taken as written: different capitals make different entries.
std::string key(const std::string &host, int port) { return host + ":" + std::to_string(port); }

} // namespace

void mark_unreachable(const std::string &host, int port) {
  std::lock_guard<std::mutex> hold(hosts_mutex);
  hosts().insert(key(host, port));
}

bool is_unreachable(const std::string &host, int port) {
  std::lock_guard<std::mutex> hold(hosts_mutex);
  return hosts().count(key(host, port)) != 0;
}

void forget_unreachable_hosts() {
  std::lock_guard<std::mutex> hold(hosts_mutex);
  hosts().clear();
}
