#include "transports/line_reader.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A peer that delivers its data in the given pieces, then the end (or an error).
class ScriptedPeer {
public:
  ScriptedPeer(std::deque<std::string> pieces, int64_t last = 0) : pieces_(std::move(pieces)), last_(last) {}
  LineReader::Receive receive() {
    return [this](char *buffer, size_t count) -> int64_t {
      if (pieces_.empty())
        return last_;
      std::string &piece = pieces_.front();
      const size_t n = std::min(count, piece.size());
      piece.copy(buffer, n);
      piece.erase(0, n);
      if (piece.empty())
        pieces_.pop_front();
      return static_cast<int64_t>(n);
    };
  }

private:
  std::deque<std::string> pieces_;
  int64_t last_;
};

std::vector<std::string> all_lines(LineReader &reader) {
  std::vector<std::string> lines;
  while (std::optional<std::string> line = reader.read_line())
    lines.push_back(*line);
  return lines;
}

TEST(LineReader, SplitsLinesWhateverThePiecesAre) {
  struct Case {
    std::deque<std::string> pieces;
    std::vector<std::string> lines;
  };
  const std::string longest(LineReader::kBufferSize - 1, 'x');
  const Case cases[] = {
      {{"HTTP/1.0 200 OK\r\nA: 1\r\n\r\n"}, {"HTTP/1.0 200 OK", "A: 1", ""}},
      {{"HTTP/1.0 2", "00 OK\r", "\nA: 1\n"}, {"HTTP/1.0 200 OK", "A: 1"}},
      {{"a\r\r\nb\n"}, {"a", "b"}},
      {{"inner\rcr\n"}, {"inner\rcr"}},
      {{"last line without a feed"}, {"last line without a feed"}},
      {{longest + "\n", "next\n"}, {longest, "next"}},
      // One byte more than the buffer holds: the whole line goes, its tail is no line of its own.
      {{longest + "yz\n", "next\n"}, {"next"}},
      {{std::string(5000, 'x') + "Location: http://elsewhere/\n", "next\n"}, {"next"}},
      {{std::string(3000, 'x')}, {}},
  };
  for (const Case &c : cases) {
    ScriptedPeer peer(c.pieces);
    LineReader reader(peer.receive());
    EXPECT_EQ(all_lines(reader), c.lines) << c.pieces.front().substr(0, 40);
  }
}

// A peer that sends the start, then filler without a line end for as long as it is read.
class EndlessPeer {
public:
  explicit EndlessPeer(std::string start) : start_(std::move(start)) {}
  LineReader::Receive receive() {
    return [this](char *buffer, size_t count) -> int64_t {
      const size_t n = std::min<size_t>(count, 100);
      for (size_t i = 0; i < n; ++i)
        buffer[i] = sent_ + i < start_.size() ? start_[sent_ + i] : 'x';
      sent_ += n;
      return static_cast<int64_t>(n);
    };
  }
  size_t sent() const { return sent_; }

private:
  std::string start_;
  size_t sent_ = 0;
};

TEST(LineReader, ALineWithoutEndIsGivenUpPastItsBound) {
  for (const std::string start : {std::string("HTTP/1.0 200 OK\r\nX-Junk: "), std::string("220")}) {
    EndlessPeer peer(start);
    LineReader reader(peer.receive());
    if (start[0] == 'H')
      EXPECT_EQ(reader.read_line(), "HTTP/1.0 200 OK");
    EXPECT_EQ(reader.read_line(), std::nullopt);
    EXPECT_EQ(reader.overrun(), "a line longer than 8192 bytes");
    EXPECT_LE(peer.sent(), LineReader::kMaxLineBytes + LineReader::kBufferSize + start.size());
    // Nothing more is taken from that peer.
    const size_t sent = peer.sent();
    EXPECT_EQ(reader.read_line(), std::nullopt);
    EXPECT_EQ(peer.sent(), sent);
  }
}

TEST(LineReader, AHeadIsBoundedInBytesUntilTheNextHeadStarts) {
  const std::string line = std::string(1000, 'h') + "\r\n";
  std::deque<std::string> pieces;
  for (int i = 0; i < 70; ++i)
    pieces.push_back(line);
  ScriptedPeer peer(pieces);
  LineReader reader(peer.receive());
  int lines = 0;
  while (reader.read_line())
    ++lines;
  // 65 lines of 1002 bytes fit in 64 KiB, the 66th does not.
  EXPECT_EQ(lines, 65);
  EXPECT_EQ(reader.overrun(), "a reply head longer than 65536 bytes");

  ScriptedPeer again(pieces);
  LineReader restarted(again.receive());
  lines = 0;
  for (; lines < 70; ++lines) {
    if (lines == 40)
      restarted.start_head();
    if (!restarted.read_line())
      break;
  }
  EXPECT_EQ(lines, 70);
  EXPECT_EQ(restarted.overrun(), "");
}

TEST(LineReader, BytesFollowTheLinesFromTheBufferThenTheSocket) {
  ScriptedPeer peer({"HTTP/1.0 200 OK\r\n\r\nbody", "-rest"});
  LineReader reader(peer.receive());
  EXPECT_EQ(reader.read_line(), "HTTP/1.0 200 OK");
  EXPECT_EQ(reader.read_line(), "");
  char buffer[64];
  const int64_t n = reader.read_bytes(buffer, sizeof buffer);
  ASSERT_EQ(n, 9);
  EXPECT_EQ(std::string(buffer, 9), "body-rest");
  EXPECT_EQ(reader.read_bytes(buffer, sizeof buffer), 0);
}

TEST(LineReader, AnErrorShowsOnceNothingIsLeftToDeliver) {
  ScriptedPeer peer({"abc"}, -1);
  LineReader reader(peer.receive());
  char buffer[8];
  EXPECT_EQ(reader.read_bytes(buffer, sizeof buffer), 3);
  EXPECT_EQ(reader.read_bytes(buffer, sizeof buffer), -1);
  EXPECT_EQ(reader.read_line(), std::nullopt);
}

} // namespace
