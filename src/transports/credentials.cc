#include "transports/credentials.h"

#include <mutex>

#include "frame/log.h"
#include "frame/text.h"
#include "frame/user_interface.h"

namespace {

// Downloads run side by side: one login dialog at a time, and one writer of the credentials.
std::mutex credentials_mutex;

const int kProxyLoginDialog = 206;
const int kServerLoginDialog = 207;
const int kFtpLoginDialog = 208;

bool ask(int dialog, Credentials &credentials, const std::string &origin, const std::string &host) {
  std::lock_guard<std::mutex> hold(credentials_mutex);
  if (unattended_mode() != 0) {
    Log(LogLevel::Plain) << "authentication required for " << host << end_log;
    return false;
  }
  if (!user_interface().ask_login(dialog, credentials.user, credentials.password))
    return false;
  if (credentials.user && !credentials.password)
    credentials.password = std::string();
  credentials.origin = origin;
  return credentials.complete();
}

} // namespace

Credentials &server_credentials() {
  static Credentials credentials;
  return credentials;
}

Credentials &proxy_credentials() {
  static Credentials credentials;
  return credentials;
}

Credentials &ftp_credentials() {
  static Credentials credentials;
  return credentials;
}

void adopt_url_credentials(Credentials &credentials, const std::optional<std::string> &user,
                           const std::optional<std::string> &password, const std::string &origin) {
  if (!user)
    return;
  std::lock_guard<std::mutex> hold(credentials_mutex);
  // Every transfer from the same URL brings the same pair: it is written once.
  if (credentials.user == user && credentials.password == password.value_or("") && credentials.origin == origin)
    return;
  credentials.user = *user;
  credentials.password = password.value_or("");
  credentials.origin = origin;
}

std::string origin_of(const std::string &scheme, const std::string &host, int port) {
  return ascii_lower(scheme) + "://" + host + ":" + std::to_string(port);
}

bool ask_server_login(const std::string &origin, const std::string &host) {
  return ask(kServerLoginDialog, server_credentials(), origin, host);
}

bool ask_proxy_login(const std::string &proxy_host) {
  return ask(kProxyLoginDialog, proxy_credentials(), "proxy://" + proxy_host, proxy_host);
}

bool ask_ftp_login(const std::string &origin, const std::string &host, bool allowed) {
  Credentials &credentials = ftp_credentials();
  {
    std::lock_guard<std::mutex> hold(credentials_mutex);
    credentials = Credentials();
  }
  if (!allowed)
    return false;
  return ask(kFtpLoginDialog, credentials, origin, host);
}
