#include "net/line_reader.h"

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
