// The packet and subpacket walks and MPI reading over hand-made bytes.
#include "catalogue/openpgp_packets.h"

#include <gtest/gtest.h>

#include "packages/gcrypt_init.h"
#include "scripted_boxes.h"
#include "signature_test_support.h"
#include "test_log.h"

namespace {

struct Walked {
  int tag;
  int64_t length, start;
  bool operator==(const Walked &o) const { return tag == o.tag && length == o.length && start == o.start; }
};

std::ostream &operator<<(std::ostream &out, const Walked &w) {
  return out << "{" << w.tag << "," << w.length << "," << w.start << "}";
}

std::string note_text(int number, const char *text) {
  return "Internal Error:  gcrypt library error " + std::to_string(number) + " " + text;
}

struct WalkCase {
  const char *what;
  std::string bytes;
  std::vector<Walked> walked;
  std::string note; // empty when the walk ends cleanly
};

class PacketWalk : public ::testing::Test {
protected:
  struct Result {
    bool ok;
    std::vector<Walked> walked;
  };
  Result walk(const std::string &bytes, bool subpackets = false, int stop_at = -1) {
    std::unique_ptr<io_stream> in = memory_stream(bytes);
    Result result{false, {}};
    auto handler = [&](int tag, PacketBody &body, int64_t start) {
      EXPECT_EQ(in->tell(), body.start());
      result.walked.push_back({tag, body.length(), start});
      return tag == stop_at ? 1 : 0;
    };
    result.ok = subpackets ? walk_subpackets(*in, 0, static_cast<int64_t>(bytes.size()), handler)
                           : walk_packets(*in, 0, static_cast<int64_t>(bytes.size()), handler);
    return result;
  }
  void expect(const WalkCase &c, bool subpackets) {
    SCOPED_TRACE(c.what);
    const size_t before = boxes.shown().size();
    Result result = walk(c.bytes, subpackets);
    EXPECT_EQ(result.walked, c.walked);
    EXPECT_EQ(result.ok, c.note.empty());
    std::vector<std::string> added;
    for (size_t n = before; n < boxes.shown().size(); ++n)
      added.push_back(boxes.shown()[n].text);
    EXPECT_EQ(added, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
};

TEST_F(PacketWalk, HeaderFormsAndTheirErrors) {
  const std::string x192(192, 'x'), x8383(8383, 'x'), x256(256, 'x');
  const WalkCase cases[] = {
      {"nothing", "", {}, ""},
      {"new, one octet", "\xC2\x03" "abc", {{2, 3, 0}}, ""},
      {"new, two octets, smallest", std::string("\xC2\xC0\x00", 3) + x192, {{2, 192, 0}}, ""},
      {"new, two octets, largest", "\xC2\xDF\xFF" + x8383, {{2, 8383, 0}}, ""},
      {"new, five octets", std::string("\xC6\xFF\x00\x00\x01\x00", 6) + x256, {{6, 256, 0}}, ""},
      {"old, one octet", "\x88\x02" "ab", {{2, 2, 0}}, ""},
      {"old, two octets", std::string("\x99\x00\x01" "a", 4), {{6, 1, 0}}, ""},
      {"old, four octets", std::string("\x8A\x00\x00\x00\x01" "a", 6), {{2, 1, 0}}, ""},
      {"two packets", std::string("\xC2\x01" "a" "\xCD\x00", 5), {{2, 1, 0}, {13, 0, 3}}, ""},
      {"partial body length", "\xC2\xE1" "abc", {}, note_text(-2, "invalid packet")},
      {"old, indeterminate length", "\x8B" "abc", {}, note_text(0x8B, "illegal old tag.")},
      {"bit 7 clear", "abc", {}, note_text('a', "illegal tag.")},
      {"garbage after a packet", "\xC2\x01" "a" "\x12", {{2, 1, 0}}, note_text(0x12, "illegal tag.")},
      {"old length cut off", std::string("\x99\x00", 2), {}, note_text(-1, "invalid packet")},
      {"new two-octet length cut off", "\xC2\xC5", {}, note_text(-1, "invalid packet")},
      {"new five-octet length cut off", std::string("\xC2\xFF\x00\x00", 4), {}, note_text(-1, "invalid packet")},
      {"body past the end", "\xC2\x05" "abc", {}, note_text(5, "malformed packet")},
  };
  for (const WalkCase &c : cases)
    expect(c, false);
}

TEST_F(PacketWalk, SubpacketLengthsCountTheTypeOctet) {
  const WalkCase cases[] = {
      {"one octet", std::string("\x05\x02" "1234" "\x02\x1B\x03", 9), {{2, 4, 0}, {27, 1, 6}}, ""},
      {"five octets", std::string("\xFF\x00\x00\x00\x02\x10" "x", 7), {{16, 1, 0}}, ""},
      {"zero", std::string("\x00", 1), {}, note_text(-1, "invalid packet")},
      {"partial", "\xE0" "ab", {}, note_text(-3, "invalid packet")},
      {"past the area", "\x09\x10" "abc", {}, note_text(8, "malformed packet")},
  };
  for (const WalkCase &c : cases)
    expect(c, true);
}

TEST_F(PacketWalk, AHandlerEndsTheWalkWithOne) {
  Result result = walk(std::string("\xC2\x01" "a" "\xC6\x00" "garbage", 12), false, 2);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.walked, (std::vector<Walked>{{2, 1, 0}}));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PacketWalk, AHandlerCannotReadPastItsPacket) {
  std::unique_ptr<io_stream> in = memory_stream(std::string("\xC2\x03" "abc" "\xC6\x01" "d", 8));
  std::vector<std::string> read;
  walk_packets(*in, 0, 8, [&](int tag, PacketBody &body, int64_t) {
    char octets[8] = {};
    EXPECT_FALSE(body.read(octets, static_cast<size_t>(body.length()) + 1));
    EXPECT_EQ(body.number(4), -1);
    EXPECT_TRUE(body.read(octets, static_cast<size_t>(body.length())));
    EXPECT_EQ(body.octet(), -1);
    read.emplace_back(octets);
    return 0;
  });
  EXPECT_EQ(read, (std::vector<std::string>{"abc", "d"}));
}

TEST_F(PacketWalk, MultiPrecisionIntegers) {
  initialise_gcrypt();
  struct Case {
    std::string bytes;
    int64_t body_length; // the packet may end before the stream does
    int result;
    unsigned value;
  } cases[] = {
      {std::string("\x00\x09\x01\xFF", 4), 4, 0, 0x1FF},
      {std::string("\x00\x00", 2), 2, 0, 0},
      {std::string("\x00", 1), 1, -1, 0},
      {std::string("\x00\x10\x01", 3), 3, -2, 0},
      {std::string("\x00\x10\x01\x02", 4), 3, -2, 0},
  };
  for (const Case &c : cases) {
    std::unique_ptr<io_stream> in = memory_stream(c.bytes);
    PacketBody body(*in, 0, c.body_length);
    MpiPtr mpi;
    EXPECT_EQ(read_mpi(body, mpi), c.result) << c.bytes.size();
    if (c.result == 0) {
      ASSERT_TRUE(mpi);
      EXPECT_EQ(gcry_mpi_cmp_ui(mpi.get(), c.value), 0);
    }
  }
}

} // namespace
