// Opens URLs with NetIO::open under a chosen connection method and copies each body to a file,
// so that the tests of tests/net can run the transports against loopback peers: under Wine
// (Winsock) and natively (BSD sockets, with the sanitizers).
//
//   transport_host [--method direct|proxy|system] [--proxy HOST:PORT] [--quiet]
//                  [--login USER:PASSWORD]... [--wait SECONDS] [--bounds-ms CONNECT,SILENCE,LOW_SPEED]
//                  [--from BYTE] URL FILE [URL FILE]...
//
// --login gives the answers of the next login dialogs, in order; a dialog with no answer left is
// cancelled (which ends the program with status 1).
// --wait idles between the URLs (so that a server may time out the kept FTP connection).
// --bounds-ms gives the connections' bounds in milliseconds (see ConnectionBounds, the connection settings' part), so that a
// test crosses them in a few seconds or less.
// --from asks for every file from that byte on (a range request).
// Every dialog prints "login DIALOG"; every URL prints
// "result opened=0|1 size=N bytes=N read=R offset=O seconds=S url=URL" (R: the last read's
// result, 0 at the end, negative on an error; O: where the body starts in the file). Ends through
// the log with 0.
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "frame/log.h"
#include "frame/user_interface.h"
#include "transports/credentials.h"
#include "transports/netio.h"

namespace {

LogFile host_log;

// Out of answers is a person cancelling the dialog, which ends the program's run too.
class ScriptedLogins : public UserInterface {
public:
  bool ask_login(int dialog, std::optional<std::string> &user, std::optional<std::string> &password) override {
    std::printf("login %d\n", dialog);
    std::fflush(stdout);
    if (answers.empty())
      host_log.exit(1);
    const std::string answer = answers.front();
    answers.pop_front();
    const size_t colon = answer.find(':');
    user = answer.substr(0, colon);
    password = colon == std::string::npos ? std::string() : answer.substr(colon + 1);
    return true;
  }
  std::deque<std::string> answers;
};

[[noreturn]] void usage(const std::string &why) {
  std::fprintf(stderr, "transport_host: %s\n", why.c_str());
  std::exit(2);
}

void fetch(const std::string &url, const std::string &file, const ConnectionSettings &connection, int64_t from) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<NetIO> transport = NetIO::open(url, connection, from);
  int64_t bytes = 0;
  int64_t result = 0;
  if (transport) {
    std::FILE *out = std::fopen(file.c_str(), "wb");
    if (!out)
      usage("cannot write " + file);
    char buffer[8192];
    while ((result = transport->read(buffer, sizeof buffer)) > 0) {
      std::fwrite(buffer, 1, static_cast<size_t>(result), out);
      bytes += result;
    }
    std::fclose(out);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("result opened=%d size=%lld bytes=%lld read=%lld offset=%lld seconds=%.2f url=%s\n",
              transport ? 1 : 0, static_cast<long long>(transport ? transport->file_size : 0),
              static_cast<long long>(bytes), static_cast<long long>(result),
              static_cast<long long>(transport ? transport->offset : 0), seconds, url.c_str());
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  LogSingleton::SetInstance(host_log);
  ScriptedLogins logins;
  set_user_interface(&logins);
  ConnectionSettings connection{kNetMethodDirect};
  int wait_seconds = 0;
  int64_t from = 0;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        usage(a + " needs a value");
      return argv[++i];
    };
    if (a == "--method") {
      const std::string method = value();
      connection.method = method == "proxy" ? kNetMethodProxy : method == "system" ? kNetMethodSystem : kNetMethodDirect;
    } else if (a == "--proxy") {
      const std::string proxy = value();
      const size_t colon = proxy.rfind(':');
      if (colon == std::string::npos)
        usage("--proxy needs HOST:PORT");
      connection.proxy_host = proxy.substr(0, colon);
      connection.proxy_port = std::atoi(proxy.c_str() + colon + 1);
    } else if (a == "--quiet") {
      set_unattended_mode(1);
    } else if (a == "--wait") {
      wait_seconds = std::atoi(value().c_str());
    } else if (a == "--bounds-ms") {
      ConnectionBounds &bounds = connection.bounds;
      if (std::sscanf(value().c_str(), "%u,%u,%u", &bounds.connect_ms, &bounds.silence_ms, &bounds.low_speed_ms) != 3)
        usage("--bounds-ms needs CONNECT,SILENCE,LOW_SPEED");
    } else if (a == "--from") {
      from = std::atoll(value().c_str());
    } else if (a == "--login") {
      logins.answers.push_back(value());
    } else {
      rest.push_back(a);
    }
  }
  if (rest.empty() || rest.size() % 2 != 0)
    usage("URL FILE pairs expected");
  for (size_t i = 0; i < rest.size(); i += 2) {
    if (i > 0)
      std::this_thread::sleep_for(std::chrono::seconds(wait_seconds));
    fetch(rest[i], rest[i + 1], connection, from);
  }
  host_log.exit(0);
}
