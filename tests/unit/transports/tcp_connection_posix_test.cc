// The connection on BSD sockets against peers on 127.0.0.1, with its bounds shortened so that
// every wait that runs out takes a fraction of a second.
#include "transports/tcp_connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "transports/transfer_failure.h"
#include "test_log.h"

namespace {

const ConnectionBounds kShort = {300, 300, 1500};

// A listener on a free port of 127.0.0.1 whose first connection goes to serve on a thread.
class Peer {
public:
  explicit Peer(std::function<void(int)> serve, int backlog = 1) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, backlog), 0);
    ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (serve)
      thread_ = std::thread([this, serve] {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection >= 0) {
          serve(connection);
          ::close(connection);
        }
      });
  }
  ~Peer() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
      thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }

private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

void send_all(int connection, const std::string &text) { ::send(connection, text.data(), text.size(), MSG_NOSIGNAL); }

class TcpConnectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    fresh_test_log();
    clear_transfer_failure();
  }
  double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  QuietStdout quiet_;
};

TEST_F(TcpConnectionTest, TalksLinesThenBytesBothWays) {
  std::string received;
  Peer peer([&](int connection) {
    send_all(connection, "220 Hello.\r\nbody");
    char buffer[64];
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    received.assign(buffer, n > 0 ? size_t(n) : 0);
  });
  TcpConnection connection("127.0.0.1", peer.port(), kShort);
  ASSERT_TRUE(connection.ok());
  EXPECT_EQ(connection.peer_address(), "127.0.0.1");
  EXPECT_EQ(connection.read_line(), "220 Hello.");
  char body[16];
  EXPECT_EQ(connection.read_bytes(body, 4), 4);
  EXPECT_EQ(std::string(body, 4), "body");
  EXPECT_EQ(connection.send_text("USER %s\r\n", "anonymous"), 0);
  // The peer has closed once it read: the end, not an error.
  EXPECT_EQ(connection.read_bytes(body, sizeof body), 0);
  EXPECT_EQ(received, "USER anonymous\r\n");
  EXPECT_FALSE(connection.timed_out());
}

// Peers that keep the connection waiting: each ends within its shortened bound, timed out.
TEST_F(TcpConnectionTest, WaitsThatRunOutEndWithinTheirBound) {
  struct Case {
    const char *name;
    std::function<void(int)> serve;
    const char *logged;
  };
  const Case cases[] = {
      {"silent", [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }, "sent nothing for 0.3 seconds"},
      {"drip",
       [](int connection) {
         for (int i = 0; i < 20; ++i) {
           send_all(connection, "x");
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       },
       "sent less than 1024 bytes in 1.5 seconds"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear_transfer_failure();
    Peer peer(c.serve);
    TcpConnection connection("127.0.0.1", peer.port(), kShort);
    ASSERT_TRUE(connection.ok());
    const auto start = std::chrono::steady_clock::now();
    char buffer[2048];
    int64_t result = 0;
    while ((result = connection.read_bytes(buffer, sizeof buffer)) > 0) {
    }
    EXPECT_LT(result, 0);
    EXPECT_LT(seconds_since(start), 1.9);
    EXPECT_TRUE(connection.timed_out());
    EXPECT_FALSE(connection.ok());
    EXPECT_EQ(transfer_failure(), "127.0.0.1:" + std::to_string(peer.port()) + " " + c.logged);
  }
}

TEST_F(TcpConnectionTest, AFullListenQueueRunsOutTheConnectBound) {
  // No one accepts, so once the queue is full the peer answers no connect at all.
  Peer peer(nullptr, 0);
  std::vector<std::unique_ptr<TcpConnection>> queued;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 8 && (queued.empty() || queued.back()->ok()); ++i)
    queued.push_back(std::make_unique<TcpConnection>("127.0.0.1", peer.port(), kShort));
  const TcpConnection &last = *queued.back();
  ASSERT_FALSE(last.ok()) << "every connect was queued";
  EXPECT_TRUE(last.timed_out());
  EXPECT_LT(seconds_since(start), 1.5);
  EXPECT_EQ(transfer_failure(),
            "127.0.0.1:" + std::to_string(peer.port()) + " did not accept a connection within 0.3 seconds");
}

TEST_F(TcpConnectionTest, ConnectsThatFailSayWhy) {
  int closed_port = 0;
  {
    Peer gone(nullptr);
    closed_port = gone.port();
  }
  const struct {
    std::string host;
    int port;
    std::string logged;
  } cases[] = {
      {"127.0.0.1", closed_port, "127.0.0.1:" + std::to_string(closed_port) + " refused the connection"},
      {"127.0.0.1", 0, "Can't resolve 127.0.0.1"},
      {"127.0.0.1", 65536, "Can't resolve 127.0.0.1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.logged);
    clear_transfer_failure();
    TcpConnection connection(c.host, c.port, kShort);
    EXPECT_FALSE(connection.ok());
    EXPECT_FALSE(connection.timed_out());
    EXPECT_EQ(transfer_failure(), c.logged);
    EXPECT_EQ(connection.send_text("x"), -1);
    EXPECT_EQ(connection.peer_address(), "");
  }
}

TEST(BoundSeconds, WholeAndShortenedBounds) {
  EXPECT_EQ(bound_seconds(30000), "30");
  EXPECT_EQ(bound_seconds(300), "0.3");
  EXPECT_EQ(bound_seconds(1250), "1.25");
  EXPECT_EQ(bound_seconds(5), "0.005");
}

} // namespace
