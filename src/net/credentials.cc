#include "net/credentials.h"

#include "frame/log.h"
#include "frame/state.h"
#include "frame/text.h"

namespace {

LoginPresenter *installed_presenter = nullptr;

LoginPresenter &presenter() { return installed_presenter ? *installed_presenter : system_login_presenter(); }

const int kProxyLoginDialog = 206;
const int kServerLoginDialog = 207;
const int kFtpLoginDialog = 208;

bool ask(int dialog, Credentials &credentials, const std::string &origin, const std::string &host) {
  if (unattended_mode != 0) {
    Log(LogLevel::Plain) << "authentication required for " << host << end_log;
    return false;
  }
  if (!presenter().ask(dialog, credentials))
    LogSingleton::GetInstance().exit(1);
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

std::string origin_of(const std::string &scheme, const std::string &host, int port) {
  return ascii_lower(scheme) + "://" + host + ":" + std::to_string(port);
}

void set_login_presenter(LoginPresenter *presenter) { installed_presenter = presenter; }

bool ask_server_login(const std::string &origin, const std::string &host) {
  return ask(kServerLoginDialog, server_credentials(), origin, host);
}

bool ask_proxy_login(const std::string &proxy_host) {
  return ask(kProxyLoginDialog, proxy_credentials(), "proxy://" + proxy_host, proxy_host);
}

bool ask_ftp_login(const std::string &origin, const std::string &host, bool allowed) {
  Credentials &credentials = ftp_credentials();
  credentials = Credentials();
  if (!allowed)
    return false;
  return ask(kFtpLoginDialog, credentials, origin, host);
}

std::string url_for_log(const std::string &url) {
  const size_t separator = url.find("://");
  if (separator == std::string::npos)
    return url;
  const size_t authority = separator + 3;
  const size_t authority_end = url.find_first_of("/?#", authority);
  const size_t at = url.rfind('@', authority_end == std::string::npos ? std::string::npos : authority_end);
  if (at == std::string::npos || at < authority)
    return url;
  const size_t colon = url.find(':', authority);
  if (colon == std::string::npos || colon > at)
    return url;
  return url.substr(0, colon + 1) + "****" + url.substr(at);
}
