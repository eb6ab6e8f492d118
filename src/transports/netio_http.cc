// NetIO_HTTP: the program's own HTTP/1.0 client, talking to the server directly or to the proxy,
// which then also fetches ftp:// URLs. Construction does all the talking up to the body: interim
// (1xx) replies, redirects (at most kMaxRedirects), and the logins that a server (401) or the
// proxy (407) asks for. A user and password in the URL are taken as if given in the login dialog
// of that origin.
#include <memory>

#include "frame/log.h"
#include "frame/text.h"
#include "frame/user_interface.h"
#include "io/filename_escape.h"
#include "io/url_user_info.h"
#include "transports/credentials.h"
#include "transports/http_redirect.h"
#include "transports/http_reply.h"
#include "transports/http_request.h"
#include "transports/netio.h"
#include "transports/tcp_connection.h"
#include "transports/transfer_failure.h"
#include "transports/transports.h"
#include "transports/unreachable_hosts.h"

namespace {

const int kMaxRedirects = 10;
// Logins asked for one transfer, of each kind: a password the server keeps refusing is not asked
// for again and again.
const int kMaxLoginAsks = 3;
// A reply header longer than this is not taken from a server.
const int kMaxHeaderLines = 200;

int default_port(const std::string &scheme) { return scheme == "ftp" ? 21 : 80; }

class NetIO_HTTP : public NetIO {
public:
  NetIO_HTTP(const std::string &url, const ConnectionSettings &settings, int64_t from);
  bool ok() override { return connection_ && connection_->ok(); }
  int64_t read(char *buffer, size_t count) override;

private:
  enum class Outcome { Body, Again, Failed };
  // One request and the header of its reply.
  Outcome exchange();
  bool send_request();
  // The status code of the final reply, interim (1xx) replies skipped; none (reported) when
  // there is no status line.
  std::optional<int> read_final_status();
  // The reply header up to its empty line; none when the reply ended inside it.
  std::optional<ReplyHeader> read_header();
  // The URL's user and password become the credentials of its origin.
  void take_url_credentials();
  Outcome follow(const ReplyHeader &header);
  Outcome ask_login(int code);
  Outcome take_body(const ReplyHeader &header, int code);
  // Drops the connection, and takes the peer for dead when it ran out of time.
  void drop_connection();

  bool through_proxy() const { return settings_.method == kNetMethodProxy; }
  std::string origin() const { return origin_of(*scheme, *host, port); }
  // The host and port the connection goes to: the proxy or the server.
  std::string peer_host() const { return through_proxy() ? settings_.proxy_host.value_or("") : *host; }
  int peer_port() const { return through_proxy() ? settings_.proxy_port : port; }

  std::unique_ptr<TcpConnection> connection_;
  int redirects_ = 0;
  int server_asks_ = 0;
  int proxy_asks_ = 0;
  int ftp_asks_ = 0;
  // What the body still owes when Content-Length announced it, else -1.
  int64_t body_left_ = -1;
  // A read failed (or the body came short): every later read fails too.
  bool failed_ = false;
  // The byte the request asks the file from (a Range); 0 for the whole file.
  const ConnectionSettings settings_;
  const int64_t from_;
};

NetIO_HTTP::NetIO_HTTP(const std::string &url, const ConnectionSettings &settings, int64_t from)
    : NetIO(url), settings_(settings), from_(from) {
  // The whole exchange happens here, before any caller could allow the FTP login dialog (for an
  // ftp:// URL through the proxy): attended runs offer it.
  ftp_login_allowed = unattended_mode() == 0;
  take_url_credentials();
  for (;;) {
    const Outcome outcome = exchange();
    if (outcome == Outcome::Failed)
      connection_.reset();
    if (outcome != Outcome::Again)
      return;
  }
}

void NetIO_HTTP::take_url_credentials() {
  if (!scheme || !host)
    return;
  const std::string lower = ascii_lower(*scheme);
  adopt_url_credentials(lower == "ftp" ? ftp_credentials() : server_credentials(), user, password,
                        origin_of(lower, *host, port == 0 ? default_port(lower) : port));
}

void NetIO_HTTP::drop_connection() {
  if (connection_ && connection_->timed_out())
    mark_unreachable(peer_host(), peer_port());
  connection_.reset();
}

NetIO_HTTP::Outcome NetIO_HTTP::exchange() {
  connection_.reset();
  if (!scheme || !host || !plain_host(*host)) {
    TransferFailure() << "Not a URL of a server: " << url_for_log(url);
    return Outcome::Failed;
  }
  scheme = ascii_lower(*scheme);
  if (port == 0)
    port = default_port(*scheme);
  if (through_proxy() && (!settings_.proxy_host || !plain_host(*settings_.proxy_host))) {
    TransferFailure() << "No proxy host is set";
    return Outcome::Failed;
  }
  if (is_unreachable(peer_host(), peer_port())) {
    Log(LogLevel::Detail) << "Not asking " << peer_host() << ":" << peer_port()
                          << " again: it did not answer in time" << end_log;
    return Outcome::Failed;
  }
  connection_ = std::make_unique<TcpConnection>(peer_host(), peer_port(), settings_.bounds);
  if (!connection_->ok() || !send_request()) {
    drop_connection();
    return Outcome::Failed;
  }
  const std::optional<int> code = read_final_status();
  if (!code) {
    drop_connection();
    return Outcome::Failed;
  }
  const std::optional<ReplyHeader> header = read_header();
  if (!header) {
    TransferFailure() << "The reply for " << url_for_log(url) << " ended inside its header";
    drop_connection();
    return Outcome::Failed;
  }
  if (*code >= 300 && *code <= 399 && header->field("Location"))
    return follow(*header);
  if (*code == 401 || *code == 407 || (*code == 500 && through_proxy() && *scheme == "ftp"))
    return ask_login(*code);
  if (*code >= 300) {
    TransferFailure() << url_for_log(url) << ": status " << *code;
    return Outcome::Failed;
  }
  return take_body(*header, *code);
}

std::optional<int> NetIO_HTTP::read_final_status() {
  // Every interim reply counts against the one bound on the reply head.
  for (;;) {
    const std::optional<std::string> status_line = connection_->read_line();
    const std::optional<int> code = status_line ? parse_status_line(*status_line) : std::nullopt;
    if (!code) {
      TransferFailure() << peer_host() << ":" << peer_port() << " sent no HTTP status line for " << url_for_log(url);
      return std::nullopt;
    }
    if (*code >= 200)
      return code;
    Log(LogLevel::Detail) << "Skipping the interim reply " << *code << " for " << url_for_log(url) << end_log;
    if (!read_header()) {
      TransferFailure() << "The reply for " << url_for_log(url) << " ended inside an interim reply";
      return std::nullopt;
    }
  }
}

bool NetIO_HTTP::send_request() {
  std::string target = request_target(path.value_or("/"));
  if (through_proxy()) {
    // The proxy gets FTP credentials in the URL, a server's only in the Authorization field.
    const std::string bare = url_without_user_info(url);
    const Credentials &ftp = ftp_credentials();
    target = *scheme == "ftp" && ftp.for_origin(origin())
                 ? request_target(url_with_user(bare, *ftp.user, *ftp.password))
                 : request_target(bare);
  }
  if (connection_->send_text("GET %s HTTP/1.0\r\n", target.c_str()) < 0 ||
      connection_->send_text("Host: %s\r\n", host_field(*host, port, default_port(*scheme)).c_str()) < 0)
    return false;
  const Credentials &server = server_credentials();
  if (server.for_origin(origin()) &&
      connection_->send_text("Authorization: %s\r\n", basic_authorization(*server.user, *server.password).c_str()) < 0)
    return false;
  const Credentials &proxy = proxy_credentials();
  if (through_proxy() && proxy.complete() &&
      connection_->send_text("Proxy-Authorization: %s\r\n",
                             basic_authorization(*proxy.user, *proxy.password).c_str()) < 0)
    return false;
  if (from_ > 0 && connection_->send_text("Range: bytes=%lld-\r\n", static_cast<long long>(from_)) < 0)
    return false;
  return connection_->send_text("\r\n") == 0;
}

std::optional<ReplyHeader> NetIO_HTTP::read_header() {
  ReplyHeader header;
  for (int n = 0; n < kMaxHeaderLines; ++n) {
    std::optional<std::string> line = connection_->read_line();
    if (!line)
      return std::nullopt;
    if (line->empty())
      return header;
    header.lines.push_back(std::move(*line));
  }
  return std::nullopt;
}

NetIO_HTTP::Outcome NetIO_HTTP::follow(const ReplyHeader &header) {
  const std::string location = *header.field("Location");
  if (++redirects_ > kMaxRedirects) {
    TransferFailure() << "More than " << kMaxRedirects << " redirects for " << url_for_log(url);
    return Outcome::Failed;
  }
  const RedirectTarget target = resolve_location(location, url, through_proxy());
  if (!target.url) {
    TransferFailure() << "Not following the redirect of " << url_for_log(url) << " to "
                      << url_for_log(url_escape(location, -1)) << ": " << target.refusal;
    return Outcome::Failed;
  }
  Log(LogLevel::Detail) << "Redirected to " << url_for_log(*target.url) << end_log;
  set_url(*target.url);
  return Outcome::Again;
}

NetIO_HTTP::Outcome NetIO_HTTP::ask_login(int code) {
  connection_.reset();
  bool asked = false;
  if (code == 401 && ++server_asks_ <= kMaxLoginAsks)
    asked = ask_server_login(origin(), *host);
  else if (code == 407 && through_proxy() && ++proxy_asks_ <= kMaxLoginAsks)
    asked = ask_proxy_login(*settings_.proxy_host);
  else if (code == 500 && ++ftp_asks_ <= kMaxLoginAsks)
    asked = ask_ftp_login(origin(), *host, ftp_login_allowed);
  if (!asked) {
    TransferFailure() << url_for_log(url) << ": status " << code << ", no login to try";
    return Outcome::Failed;
  }
  return Outcome::Again;
}

NetIO_HTTP::Outcome NetIO_HTTP::take_body(const ReplyHeader &header, int code) {
  // An HTTP/1.0 request never asks for a coded body; its codes must not be taken for the data.
  if (const std::optional<std::string> coding = header.field("Transfer-Encoding")) {
    if (!identity_coding(*coding)) {
      TransferFailure() << url_for_log(url) << ": cannot read a body with Transfer-Encoding \""
                        << url_escape(*coding, -1) << "\"";
      return Outcome::Failed;
    }
  }
  if (const std::optional<std::string> value = header.field("Content-Length")) {
    const std::optional<int64_t> length = parse_content_length(*value);
    if (!length) {
      TransferFailure() << url_for_log(url) << ": unusable Content-Length \"" << url_escape(*value, -1) << "\"";
      return Outcome::Failed;
    }
    file_size = *length;
    body_left_ = *length;
  }
  // The rest of the file from the byte asked for, and nothing else, continues a file.
  if (code == 206 && from_ > 0) {
    const std::string range = header.field("Content-Range").value_or("");
    const std::optional<int64_t> complete = rest_of_file_from(range, from_);
    if (!complete || (body_left_ >= 0 && body_left_ != *complete - from_)) {
      TransferFailure() << url_for_log(url) << " sent the range \"" << url_escape(range, -1)
                        << "\" for a request from byte " << from_ << "; not taken";
      return Outcome::Failed;
    }
    offset = from_;
    file_size = *complete;
    body_left_ = *complete - from_;
  }
  return Outcome::Body;
}

int64_t NetIO_HTTP::read(char *buffer, size_t count) {
  if (body_left_ == 0)
    return 0;
  if (failed_ || !connection_)
    return -1;
  if (body_left_ > 0 && static_cast<uint64_t>(body_left_) < count)
    count = static_cast<size_t>(body_left_);
  const int64_t received = connection_->read_bytes(buffer, count);
  if (received > 0) {
    if (body_left_ > 0)
      body_left_ -= received;
    return received;
  }
  if (received == 0 && body_left_ < 0)
    return 0;
  if (received == 0)
    TransferFailure() << url_for_log(url) << " ended " << body_left_ << " bytes short of its " << file_size
                      << " bytes";
  failed_ = true;
  if (connection_->timed_out())
    mark_unreachable(peer_host(), peer_port());
  return -1;
}

} // namespace

std::unique_ptr<NetIO> make_http_transport(const std::string &url, const ConnectionSettings &connection, int64_t from) {
  return std::make_unique<NetIO_HTTP>(url, connection, from);
}
