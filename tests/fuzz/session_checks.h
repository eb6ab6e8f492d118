// What the session fuzz targets share: answered logins, a fresh start for each input, reading a
// transport to its end, and the check of what the client sent.
#pragma once

#include <cstdlib>
#include <string>

#include "discarding_log.h"
#include "frame/user_interface.h"
#include "memory_sockets.h"
#include "transports/credentials.h"
#include "transports/netio.h"
#include "transports/transfer_failure.h"
#include "transports/unreachable_hosts.h"

// Every login dialog is answered; the transports bound how often they ask.
class AnsweringLogins : public UserInterface {
public:
  bool ask_login(int, std::optional<std::string> &user, std::optional<std::string> &password) override {
    user = "user";
    password = "pass";
    return true;
  }
};

// Nothing of the previous input is left: no credentials, no host taken for dead.
inline void start_session(bool attended) {
  static DiscardingLog log;
  static AnsweringLogins logins;
  LogSingleton::SetInstance(log);
  set_user_interface(&logins);
  set_unattended_mode(attended ? 0 : 1);
  server_credentials() = Credentials();
  proxy_credentials() = Credentials();
  ftp_credentials() = Credentials();
  forget_unreachable_hosts();
  clear_transfer_failure();
}

struct ReadOutcome {
  int64_t total = 0;
  int64_t last = 0;
};

// Reads until the end or an error; a transport that delivers more than the script holds, or goes
// on after it said the end or an error, is wrong.
inline ReadOutcome read_to_end(NetIO &transport, size_t script_size) {
  ReadOutcome outcome;
  if (!transport.ok())
    return outcome;
  char buffer[4096];
  while ((outcome.last = transport.read(buffer, sizeof buffer)) > 0) {
    outcome.total += outcome.last;
    if (outcome.last > int64_t(sizeof buffer) || outcome.total > int64_t(script_size))
      std::abort();
  }
  if (transport.read(buffer, sizeof buffer) > 0)
    std::abort();
  return outcome;
}

// Each send is one line that ends in CR LF and holds no other CR or LF: nothing a server said
// (a redirect's target, a passive reply) can add a line to a request.
inline void check_sent_lines() {
  for (const std::string &text : memory_sockets::sent()) {
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0 ||
        text.find_first_of("\r\n") != text.size() - 2)
      std::abort();
  }
}
