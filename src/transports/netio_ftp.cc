// NetIO_FTP: the program's own FTP client. One control connection is kept for the whole process
// and reused by the next transfer from the same host and port; each transfer opens its own passive
// data connection, always to the control connection's peer. A control connection whose state is
// in doubt (an unexpected reply, an incomplete transfer) is closed and forgotten.
#include <memory>

#include "frame/log.h"
#include "frame/user_interface.h"
#include "io/url_user_info.h"
#include "transports/credentials.h"
#include "transports/ftp_command.h"
#include "transports/ftp_reply.h"
#include "transports/netio.h"
#include "transports/tcp_connection.h"
#include "transports/transfer_failure.h"
#include "transports/transports.h"
#include "transports/unreachable_hosts.h"

namespace {

// A login the server keeps refusing is not asked for again and again.
const int kMaxLoginAsks = 3;
// A reply longer than this is not taken from a server.
const int kMaxReplyLines = 200;

// The process-wide control connection and where it goes.
struct ControlConnection {
  std::unique_ptr<TcpConnection> connection;
  std::string host;
  int port = 0;
};

ControlConnection &control() {
  static ControlConnection shared;
  return shared;
}

// Reads one reply, logging each line as "ftp > ..." (or "ftp > error" when none came); code 0
// for no reply or a malformed one.
FtpReply read_reply(TcpConnection &connection) {
  FtpReply reply;
  connection.start_head();
  for (int n = 0; n < kMaxReplyLines; ++n) {
    const std::optional<std::string> line = connection.read_line();
    Log(LogLevel::Detail) << "ftp > " << (line ? *line : std::string("error")) << end_log;
    if (!line || reply.add_line(*line))
      break;
  }
  return reply;
}

// Sends a command and reads its reply; code 0 when it could not be sent.
FtpReply command(TcpConnection &connection, const std::string &text) {
  if (connection.send_text("%s", text.c_str()) < 0)
    return FtpReply();
  return read_reply(connection);
}

// Failure replies (4xx, 5xx) are answers: the server is still in step with us.
bool failure_reply(int code) { return code >= 400 && code <= 599; }

class NetIO_FTP : public NetIO {
public:
  NetIO_FTP(const std::string &url, const ConnectionBounds &bounds, int64_t from);
  ~NetIO_FTP() override;
  bool ok() override { return data_ && data_->ok(); }
  int64_t read(char *buffer, size_t count) override;

private:
  enum class Outcome { Transfer, Reconnect, Failed };
  Outcome start_transfer();
  // A logged-in control connection to host and port; false when there is none.
  bool log_in();
  // Sends "QUIT" and forgets the control connection, which is no longer in step with us.
  void quit_control();
  // Takes host and port for dead when the connection ran out of time.
  void note_timeout(const TcpConnection &connection);
  std::string origin() const { return origin_of("ftp", *host, port); }

  std::unique_ptr<TcpConnection> data_;
  bool finished_ = false;
  // Of the control connection this transfer makes and of its data connection.
  const ConnectionBounds bounds_;
  // The byte the transfer asks the file from (REST); 0 for the whole file.
  const int64_t from_;
};

NetIO_FTP::NetIO_FTP(const std::string &url, const ConnectionBounds &bounds, int64_t from)
    : NetIO(url), bounds_(bounds), from_(from) {
  // The whole login happens here, before any caller could allow the dialog: attended runs offer it.
  ftp_login_allowed = unattended_mode() == 0;
  if (port == 0)
    port = 21;
  if (!host || host->empty() || !path || !ftp_command("RETR", *path)) {
    TransferFailure() << "Not a URL of an FTP file: " << url_for_log(url);
    return;
  }
  adopt_url_credentials(ftp_credentials(), user, password, origin());
  Outcome outcome = start_transfer();
  // A control connection that went stale while it waited is replaced once per transfer.
  if (outcome == Outcome::Reconnect) {
    Log(LogLevel::Detail) << "FTP timeout -- reconnecting" << end_log;
    outcome = start_transfer();
  }
  if (outcome != Outcome::Transfer)
    data_.reset();
}

NetIO_FTP::~NetIO_FTP() {
  // Leaving in the middle of a transfer leaves the server mid-reply.
  if (data_ && !finished_)
    quit_control();
}

void NetIO_FTP::note_timeout(const TcpConnection &connection) {
  if (connection.timed_out())
    mark_unreachable(*host, port);
}

void NetIO_FTP::quit_control() {
  ControlConnection &shared = control();
  if (shared.connection && shared.connection->ok())
    shared.connection->send_text("QUIT\r\n");
  shared.connection.reset();
  shared.host.clear();
  shared.port = 0;
}

bool NetIO_FTP::log_in() {
  if (is_unreachable(*host, port)) {
    Log(LogLevel::Detail) << "Not asking " << *host << ":" << port << " again: it did not answer in time" << end_log;
    return false;
  }
  auto connection = std::make_unique<TcpConnection>(*host, port, bounds_);
  if (!connection->ok()) {
    note_timeout(*connection);
    return false;
  }
  const int greeting = read_reply(*connection).code();
  if (greeting != 220) {
    TransferFailure() << *host << ":" << port << " greeted with " << greeting << " instead of 220";
    note_timeout(*connection);
    return false;
  }
  const Credentials &given = ftp_credentials();
  std::string user = given.for_origin(origin()) ? *given.user : "anonymous";
  std::string password = given.for_origin(origin()) ? *given.password : std::string(kFtpAnonymousPassword);
  int code = 0;
  for (int asks = 0;; ++asks) {
    const std::optional<std::string> user_command = ftp_command("USER", user);
    const std::optional<std::string> pass_command = ftp_command("PASS", password);
    if (!user_command || !pass_command) {
      TransferFailure() << "The FTP user name or password holds a line end";
      return false;
    }
    code = command(*connection, *user_command).code();
    if (code == 331)
      code = command(*connection, *pass_command).code();
    if (code != 530)
      break;
    if (asks == kMaxLoginAsks || !ask_ftp_login(origin(), *host, ftp_login_allowed)) {
      TransferFailure() << "FTP login to " << *host << ":" << port << " refused";
      connection->send_text("QUIT\r\n");
      return false;
    }
    user = *ftp_credentials().user;
    password = *ftp_credentials().password;
  }
  if (code < 200 || code > 299 || command(*connection, "TYPE I\r\n").code() != 200) {
    TransferFailure() << "FTP login to " << *host << ":" << port << " failed";
    note_timeout(*connection);
    return false;
  }
  ControlConnection &shared = control();
  shared.connection = std::move(connection);
  shared.host = *host;
  shared.port = port;
  return true;
}

NetIO_FTP::Outcome NetIO_FTP::start_transfer() {
  ControlConnection &shared = control();
  if (shared.connection && (shared.host != *host || shared.port != port || !shared.connection->ok()))
    quit_control();
  const bool reused = shared.connection != nullptr;
  if (!reused && !log_in())
    return Outcome::Failed;
  TcpConnection &connection = *shared.connection;
  FtpReply reply = command(connection, "PASV\r\n");
  // The completion of an earlier transfer may still be waiting to be read.
  if (reply.code() == 226)
    reply = read_reply(connection);
  const int code = reply.code();
  // 421: the server closed a connection that idled too long; a reused connection may also have
  // been closed without a word.
  if (code == 421 || (code == 0 && reused && !connection.timed_out())) {
    quit_control();
    if (reused)
      return Outcome::Reconnect;
    TransferFailure() << "FTP server " << *host << ":" << port << " closed the new connection";
    return Outcome::Failed;
  }
  if (code != 227) {
    TransferFailure() << "FTP server " << *host << ":" << port << " answered " << code << " to PASV";
    note_timeout(connection);
    if (!failure_reply(code))
      quit_control();
    return Outcome::Failed;
  }
  const std::optional<int> data_port = parse_pasv_port(reply.last_line());
  if (!data_port) {
    TransferFailure() << "FTP server " << *host << ":" << port << " sent an unusable passive address";
    quit_control();
    return Outcome::Failed;
  }
  data_ = std::make_unique<TcpConnection>(connection.peer_address(), *data_port, bounds_);
  if (!data_->ok()) {
    TransferFailure() << "FTP server " << *host << ":" << port << ": no data connection to its passive port "
                      << *data_port;
    note_timeout(*data_);
    quit_control();
    return Outcome::Failed;
  }
  // A server that refuses REST (a failure reply) still sends the whole file.
  if (from_ > 0) {
    const int rest = command(connection, *ftp_command("REST", std::to_string(from_))).code();
    if (rest == 350) {
      offset = from_;
    } else if (!failure_reply(rest)) {
      TransferFailure() << "FTP server " << *host << ":" << port << " answered " << rest << " to REST";
      note_timeout(connection);
      quit_control();
      return Outcome::Failed;
    }
  }
  const int retr = command(connection, *ftp_command("RETR", *path)).code();
  if (retr != 125 && retr != 150) {
    TransferFailure() << "FTP server " << *host << ":" << port << " answered " << retr << " to RETR " << *path;
    note_timeout(connection);
    if (!failure_reply(retr))
      quit_control();
    return Outcome::Failed;
  }
  return Outcome::Transfer;
}

int64_t NetIO_FTP::read(char *buffer, size_t count) {
  if (finished_)
    return 0;
  if (!data_)
    return -1;
  const int64_t received = data_->read_bytes(buffer, count);
  if (received > 0)
    return received;
  ControlConnection &shared = control();
  const int completion = received == 0 && shared.connection ? read_reply(*shared.connection).code() : 0;
  if (completion == 226 || completion == 250) {
    finished_ = true;
    return 0;
  }
  TransferFailure() << "Incomplete FTP transfer of " << url_for_log(url);
  note_timeout(*data_);
  if (shared.connection)
    note_timeout(*shared.connection);
  data_.reset();
  quit_control();
  return -1;
}

} // namespace

std::unique_ptr<NetIO> make_ftp_transport(const std::string &url, const ConnectionBounds &bounds, int64_t from) {
  return std::make_unique<NetIO_FTP>(url, bounds, from);
}
