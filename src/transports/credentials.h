// The user names and passwords a server, a proxy or an FTP server asked for. They are entered in
// the login dialogs, kept for the rest of the run, and never logged, shown or stored. Server and
// FTP credentials go only to the origin (scheme, host and port) that asked for them, proxy
// credentials only to the proxy.
#pragma once

#include <optional>
#include <string>

struct Credentials {
  std::optional<std::string> user;
  std::optional<std::string> password;
  // "scheme://host:port" of the peer that asked; credentials are sent to it only.
  std::string origin;
  bool complete() const { return user && password; }
  // Complete and asked for by origin.
  bool for_origin(const std::string &peer) const { return complete() && origin == peer; }
};

Credentials &server_credentials(); // dialog 207
Credentials &proxy_credentials();  // dialog 206
Credentials &ftp_credentials();    // dialog 208

// A user (and password) given in a URL become the credentials of its origin, as if entered in the
// login dialog; nothing changes without a user.
void adopt_url_credentials(Credentials &credentials, const std::optional<std::string> &user,
                           const std::optional<std::string> &password, const std::string &origin);

// "scheme://host:port", the scheme in lower case.
std::string origin_of(const std::string &scheme, const std::string &host, int port);

// Ask for the credentials of origin in the user interface's login dialog (206 proxy, 207 server,
// 208 FTP). True when new credentials were entered; false (the pair as it was) when none were,
// and the transfer fails. In an unattended run nothing is shown: "authentication required for
// HOST" is logged and the answer is false.
bool ask_server_login(const std::string &origin, const std::string &host);
bool ask_proxy_login(const std::string &proxy_host);
// Forgets the FTP credentials first; shows nothing and answers false unless allowed.
bool ask_ftp_login(const std::string &origin, const std::string &host, bool allowed);
