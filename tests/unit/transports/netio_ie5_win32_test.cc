// The system transport against real peers on 127.0.0.1 (netio_ie5_peer.py, started by the tests
// through Wine's bridge to Linux programs): statuses, logins, redirects, FTP and the bounds on
// peers that stop answering.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame/user_interface.h"
#include "frame/utf8.h"
#include "transports/credentials.h"
#include "transports/netio.h"
#include "transports/transports.h"
#include "transports/unreachable_hosts.h"
#include "remove_tree_win32.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string unix_path(const fs::path &path) {
  using ToUnix = char *(CDECL *)(const wchar_t *);
  auto to_unix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (!to_unix)
    return std::string();
  char *converted = to_unix(path.wstring().c_str());
  std::string result = converted ? converted : "";
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

std::string file_content(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct SeenRequest {
  int port;
  std::string method, target, authorization, proxy_authorization, range;
};

// The peer process and what it saw. It cannot be waited for from Windows code: it ends when the
// stop file appears or this program ends.
class Peer {
public:
  // Starts a new peer in a scratch directory of its own.
  static std::unique_ptr<Peer> start() {
    std::random_device random;
    fs::path dir;
    do
      dir = fs::temp_directory_path() / ("zelvan-ie5-peer-" + std::to_string(random()));
    while (!fs::create_directory(dir));
    const std::string unix_dir = unix_path(dir);
    std::wstring command = L"python3 \"" + std::wstring(ZELVAN_IE5_PEER, ZELVAN_IE5_PEER + strlen(ZELVAN_IE5_PEER)) +
                           L"\" \"" + std::wstring(unix_dir.begin(), unix_dir.end()) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (unix_dir.empty() || !CreateProcessW(L"Z:\\usr\\bin\\python3", command.data(), nullptr, nullptr, FALSE, 0,
                                            nullptr, nullptr, &startup, &process))
      return nullptr;
    auto peer = std::make_unique<Peer>(dir, true);
    for (auto deadline = Clock::now() + 20s; !fs::exists(dir / "ports") && Clock::now() < deadline;)
      std::this_thread::sleep_for(20ms);
    return peer->read_ports() ? std::move(peer) : nullptr;
  }

  // A peer another process started.
  static std::unique_ptr<Peer> attach(const fs::path &dir) {
    auto peer = std::make_unique<Peer>(dir, false);
    return peer->read_ports() ? std::move(peer) : nullptr;
  }

  Peer(const fs::path &dir, bool owned) : dir_(dir), owned_(owned) {}
  ~Peer() {
    if (!owned_)
      return;
    std::ofstream(dir_ / "stop").put('\n');
    std::this_thread::sleep_for(500ms);
    scratch::remove_tree(dir_);
  }

  const fs::path &dir() const { return dir_; }
  int http_port() const { return http_port_; }
  int other_port() const { return other_port_; }
  int ftp_port() const { return ftp_port_; }
  std::string url(const std::string &path) const { return url_on(http_port_, path); }
  std::string url_on(int port, const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  // Every request seen so far whose target starts with prefix.
  std::vector<SeenRequest> requests(const std::string &prefix = "") const {
    std::vector<SeenRequest> seen;
    std::istringstream lines(file_content(dir_ / "requests"));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      SeenRequest request;
      std::string port;
      std::getline(fields, port, '\t');
      std::getline(fields, request.method, '\t');
      std::getline(fields, request.target, '\t');
      std::getline(fields, request.authorization, '\t');
      std::getline(fields, request.proxy_authorization, '\t');
      std::getline(fields, request.range, '\t');
      request.port = std::atoi(port.c_str());
      if (request.target.compare(0, prefix.size(), prefix) == 0)
        seen.push_back(request);
    }
    return seen;
  }

private:
  bool read_ports() {
    std::istringstream ports(file_content(dir_ / "ports"));
    return bool(ports >> http_port_ >> other_port_ >> ftp_port_);
  }

  fs::path dir_;
  bool owned_;
  int http_port_ = 0, other_port_ = 0, ftp_port_ = 0;
};

// What the peer sends for /body/N.
std::string body_of(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i)
    body[i] = char(i % 251);
  return body;
}

struct Fetched {
  bool ok = false;
  std::string body;
  bool read_failed = false;
  int64_t offset = 0;
  int64_t file_size = 0;
};

Fetched fetch(const std::string &url, int64_t from = 0) {
  Fetched fetched;
  std::unique_ptr<NetIO> transport = make_system_transport(url, ConnectionBounds(), from);
  fetched.ok = transport->ok();
  if (!fetched.ok)
    return fetched;
  fetched.offset = transport->offset;
  fetched.file_size = transport->file_size;
  char buffer[16384];
  for (;;) {
    const int64_t got = transport->read(buffer, sizeof buffer);
    if (got < 0)
      fetched.read_failed = true;
    if (got <= 0)
      break;
    fetched.body.append(buffer, size_t(got));
  }
  return fetched;
}

struct Asked {
  int dialog;
  std::string user_shown;
};

// Plays the person at the boxes and the login dialogs: records each dialog and answers from a
// script.
class ScriptedLogins : public ScriptedBoxes {
public:
  void answer(const std::string &user, const std::string &password) { answers_.push_back({user, password}); }
  bool ask_login(int dialog, std::optional<std::string> &user, std::optional<std::string> &password) override {
    asked_.push_back({dialog, user.value_or("")});
    if (answers_.empty()) {
      ADD_FAILURE() << "login dialog " << dialog << " was not expected";
      return true;
    }
    user = answers_.front().first;
    password = answers_.front().second;
    answers_.pop_front();
    return true;
  }
  const std::vector<Asked> &asked() const { return asked_; }

private:
  std::deque<std::pair<std::string, std::string>> answers_;
  std::vector<Asked> asked_;
};

std::string basic(const std::string &user_colon_password) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < user_colon_password.size(); i += 3) {
    unsigned chunk = unsigned((unsigned char)user_colon_password[i]) << 16;
    if (i + 1 < user_colon_password.size())
      chunk |= unsigned((unsigned char)user_colon_password[i + 1]) << 8;
    if (i + 2 < user_colon_password.size())
      chunk |= unsigned((unsigned char)user_colon_password[i + 2]);
    out += digits[(chunk >> 18) & 63];
    out += digits[(chunk >> 12) & 63];
    out += i + 1 < user_colon_password.size() ? digits[(chunk >> 6) & 63] : '=';
    out += i + 2 < user_colon_password.size() ? digits[chunk & 63] : '=';
  }
  return "Basic " + out;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class SystemTransport : public ::testing::Test {
protected:
  static void SetUpTestSuite() { peer_ = Peer::start().release(); }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(peer_, nullptr) << "the peer did not start";
    server_credentials() = Credentials();
    proxy_credentials() = Credentials();
    forget_unreachable_hosts();
  }
  void TearDown() override {
    set_unattended_mode(0);
    forget_unreachable_hosts();
  }

  static Peer *peer_;
  TestLog &log_ = fresh_test_log();
  QuietStdout quiet_;
  ScriptedLogins logins_;
  ScriptedBoxes &boxes_ = logins_;
};

Peer *SystemTransport::peer_ = nullptr;

TEST_F(SystemTransport, DeliversBodiesAndRefusesStatusesAbove299) {
  struct Case {
    const char *path;
    bool ok;
    size_t size;
  } cases[] = {{"/body/0", true, 0}, {"/body/1000000", true, 1000000}, {"/missing", false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const Fetched fetched = fetch(peer_->url(c.path));
    EXPECT_EQ(fetched.ok, c.ok);
    EXPECT_FALSE(fetched.read_failed);
    EXPECT_TRUE(fetched.body == body_of(c.size)) << "got " << fetched.body.size() << " bytes";
  }
  EXPECT_TRUE(boxes_.shown().empty()) << "a plain 404 shows nothing of its own";
  EXPECT_TRUE(logins_.asked().empty());
}

TEST_F(SystemTransport, AsksForTheRestOfAFileAndTakesOnlyTheRestFromTheByteAskedFor) {
  struct Case {
    const char *mode;
    bool ok;
    int64_t offset; // where the body starts
  } cases[] = {{"rest", true, 400}, {"whole", true, 0}, {"elsewhere", false, 0}, {"416", false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = std::string("/ranged/1000/") + c.mode;
    const Fetched fetched = fetch(peer_->url(path), 400);
    EXPECT_EQ(fetched.ok, c.ok);
    const std::vector<SeenRequest> seen = peer_->requests(path);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].range, "bytes=400-");
    if (!c.ok)
      continue;
    EXPECT_FALSE(fetched.read_failed);
    EXPECT_EQ(fetched.offset, c.offset);
    EXPECT_TRUE(fetched.body == body_of(1000).substr(size_t(c.offset))) << "got " << fetched.body.size() << " bytes";
    if (c.offset > 0)
      EXPECT_EQ(fetched.file_size, 1000);
  }
}

TEST_F(SystemTransport, AsksForTheServerLoginUntilItIsRightAndSendsIt) {
  logins_.answer("zelvan", "wrong");
  logins_.answer("zelvan", "sesame");
  const std::string path = "/auth/twice/zelvan/sesame";
  const Fetched fetched = fetch(peer_->url(path));
  EXPECT_TRUE(fetched.ok);
  EXPECT_EQ(fetched.body, "welcome");
  ASSERT_EQ(logins_.asked().size(), 2u);
  EXPECT_EQ(logins_.asked()[0].dialog, 207);
  EXPECT_EQ(logins_.asked()[1].dialog, 207);
  EXPECT_EQ(logins_.asked()[1].user_shown, "zelvan") << "the dialog shows what was entered before";

  std::vector<std::string> sent;
  for (const SeenRequest &request : peer_->requests(path))
    sent.push_back(request.authorization);
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front(), "-");
  EXPECT_EQ(sent.back(), basic("zelvan:sesame"));
  EXPECT_NE(std::find(sent.begin(), sent.end(), basic("zelvan:wrong")), sent.end());

  // A later transfer from the same origin sends the login without asking.
  EXPECT_EQ(fetch(peer_->url(path)).body, "welcome");
  EXPECT_EQ(logins_.asked().size(), 2u);
}

TEST_F(SystemTransport, GivesUpAfterAFewWrongLogins) {
  for (int i = 0; i < 3; ++i)
    logins_.answer("zelvan", "wrong" + std::to_string(i));
  EXPECT_FALSE(fetch(peer_->url("/auth/stubborn/zelvan/sesame")).ok);
  EXPECT_EQ(logins_.asked().size(), 3u);
}

TEST_F(SystemTransport, SendsServerCredentialsOnlyToTheOriginThatAskedForThem) {
  logins_.answer("zelvan", "sesame");
  ASSERT_TRUE(fetch(peer_->url("/auth/origins/zelvan/sesame")).ok);
  // The same path on the other port, reached by a redirect: a new origin has to ask by itself.
  logins_.answer("other", "secret");
  const Fetched fetched = fetch(peer_->url("/to-other/auth/origins/other/secret"));
  EXPECT_TRUE(fetched.ok);
  EXPECT_EQ(logins_.asked().size(), 2u);
  int seen_by_other = 0;
  for (const SeenRequest &request : peer_->requests("/auth/origins")) {
    if (request.port != peer_->other_port())
      continue;
    ++seen_by_other;
    EXPECT_NE(request.authorization, basic("zelvan:sesame")) << "the first origin's login went to the second";
  }
  EXPECT_GE(seen_by_other, 2);
}

TEST_F(SystemTransport, UnattendedRunsShowNoLoginAndFail) {
  set_unattended_mode(1);
  EXPECT_FALSE(fetch(peer_->url("/auth/unattended/zelvan/sesame")).ok);
  EXPECT_TRUE(logins_.asked().empty());
  const std::vector<std::string> messages = log_.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "authentication required for 127.0.0.1"), messages.end());
}

TEST_F(SystemTransport, FollowsAtMostTenRedirectsAndOnlyAcceptableOnes) {
  struct Case {
    const char *path;
    bool ok;
    const char *body;
  } cases[] = {
      {"/hops/10", true, "arrived"}, // relative Locations, ten of them
      {"/hops/11", false, ""},
      {"/loop", false, ""},
      {"/cr-location", false, ""},
      {"/to-file", false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const Fetched fetched = fetch(peer_->url(c.path));
    EXPECT_EQ(fetched.ok, c.ok);
    EXPECT_EQ(fetched.body, c.body);
  }
  EXPECT_EQ(peer_->requests("/loop").size(), 11u) << "the first request and ten redirects";
  EXPECT_EQ(peer_->requests("/hops/").size(), 11u + 11u);
  for (const SeenRequest &request : peer_->requests("/body/1"))
    EXPECT_NE(request.target, "/body/1") << "a Location with a carriage return was followed";
}

TEST_F(SystemTransport, FetchesFtpUrlsWithoutStatusCheck) {
  const Fetched fetched = fetch("ftp://127.0.0.1:" + std::to_string(peer_->ftp_port()) + "/file.bin");
  EXPECT_TRUE(fetched.ok);
  EXPECT_FALSE(fetched.read_failed);
  EXPECT_TRUE(fetched.body == body_of(300000)) << "got " << fetched.body.size() << " bytes";
}

// The library under Wine honours no timeout of its own: these end only through the transport's
// bounds, and the host is not asked again in the same pass.
TEST_F(SystemTransport, ASilentServerCostsOneConnectBound) {
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(make_system_transport(peer_->url("/silent"), ConnectionBounds(), 0)->ok());
  const double waited = seconds_since(start);
  EXPECT_GE(waited, kConnectTimeoutSeconds - 1);
  EXPECT_LT(waited, kConnectTimeoutSeconds + 10);

  const Clock::time_point again = Clock::now();
  EXPECT_FALSE(make_system_transport(peer_->url("/body/7"), ConnectionBounds(), 0)->ok());
  EXPECT_LT(seconds_since(again), 2.0);
  EXPECT_TRUE(peer_->requests("/body/7").empty());
}

TEST_F(SystemTransport, AStalledBodyIsAReadErrorWithinTheTransferBound) {
  std::unique_ptr<NetIO> transport = make_system_transport(peer_->url("/stall"), ConnectionBounds(), 0);
  ASSERT_TRUE(transport->ok());
  char buffer[4096];
  int64_t total = 0, got = 0;
  Clock::time_point start = Clock::now();
  while ((got = transport->read(buffer, sizeof buffer)) > 0) {
    total += got;
    start = Clock::now();
  }
  const double waited = seconds_since(start);
  EXPECT_EQ(got, -1);
  EXPECT_EQ(total, 10);
  EXPECT_GE(waited, kTransferTimeoutSeconds - 1);
  EXPECT_LT(waited, kTransferTimeoutSeconds + 10);
  EXPECT_EQ(transport->read(buffer, sizeof buffer), -1) << "a transport that gave up stays failed";
  // Destroying it while its helper is still stuck in the library must be harmless.
  transport.reset();
  EXPECT_TRUE(fetch(peer_->url_on(peer_->other_port(), "/body/100")).ok);
}

TEST_F(SystemTransport, ABodyThatDripsIsAReadErrorWithinTheLowSpeedWindow) {
  ConnectionBounds bounds;
  bounds.low_speed_ms = 3000;
  std::unique_ptr<NetIO> transport = make_system_transport(peer_->url("/drip"), bounds, 0);
  ASSERT_TRUE(transport->ok());
  char buffer[4096];
  int64_t total = 0, got = 0;
  const Clock::time_point start = Clock::now();
  while ((got = transport->read(buffer, sizeof buffer)) > 0)
    total += got;
  EXPECT_EQ(got, -1);
  EXPECT_LT(total, 10);
  EXPECT_LT(seconds_since(start), 3 + 10);
}

// A proxy is part of the system's settings, which the library reads once, when the transports'
// shared root handle is made: this runs in a child process whose settings name the peer as the
// proxy (through the environment, which Wine's library reads).
const char kProxyChildVariable[] = "ZELVAN_IE5_PROXY_PEER";

void run_in_child_with_proxy(const Peer &peer) {
  std::wstring environment;
  for (const wchar_t *entry = GetEnvironmentStringsW(); *entry; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    if (text.rfind(L"http_proxy=", 0) != 0 && text.rfind(L"no_proxy=", 0) != 0)
      environment += text + L'\0';
  }
  environment += L"http_proxy=http://127.0.0.1:" + std::to_wstring(peer.http_port()) + L'\0';
  environment += std::wstring(kProxyChildVariable, kProxyChildVariable + strlen(kProxyChildVariable)) + L"=" +
                 peer.dir().wstring() + L'\0';
  environment += L'\0';
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=SystemTransportProxy.*";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                             environment.data(), nullptr, &startup, &process));
  const DWORD waited = WaitForSingleObject(process.hProcess, 120000);
  if (waited != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 99);
  DWORD status = 99;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the child did not end within two minutes";
  EXPECT_EQ(status, 0u) << "the tests in the child failed";
}

TEST(SystemTransportProxy, AsksForTheProxyLoginAndSendsItWithEveryLaterRequest) {
  const char *child_peer = std::getenv(kProxyChildVariable);
  if (!child_peer) {
    std::unique_ptr<Peer> peer = Peer::start();
    ASSERT_NE(peer, nullptr) << "the peer did not start";
    run_in_child_with_proxy(*peer);
    return;
  }
  std::unique_ptr<Peer> peer = Peer::attach(child_peer);
  ASSERT_NE(peer, nullptr);
  fresh_test_log();
  QuietStdout quiet;
  ScriptedLogins logins;
  logins.answer("proxy-user", "proxy-password");
  const std::string url = "http://proxied.invalid/realm/proxy-user/proxy-password";
  const Fetched first = fetch(url);
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.body, "via proxy");
  ASSERT_EQ(logins.asked().size(), 1u);
  EXPECT_EQ(logins.asked()[0].dialog, 206);

  const Fetched second = fetch(url);
  EXPECT_EQ(second.body, "via proxy");
  EXPECT_EQ(logins.asked().size(), 1u) << "a proxy login is entered once per run";
  const std::vector<SeenRequest> seen = peer->requests("http://proxied.invalid");
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().proxy_authorization, "-");
  EXPECT_EQ(seen.back().proxy_authorization, basic("proxy-user:proxy-password"));
  for (const SeenRequest &request : seen)
    EXPECT_EQ(request.authorization, "-") << "proxy credentials went to the server";
}

} // namespace
