#include <gtest/gtest.h>

#include <stdexcept>

#include "io/io_stream.h"
#include "io/io_stream_memory.h"
#include "memory_provider.h"
#include "test_log.h"

namespace {

// The provider is registered on the first call only. Both statics outlive the single test, since
// registering the same scheme again throws.
MemoryProvider &first() {
  static MemoryProvider provider;
  static bool registered = (io_stream::register_provider(provider, "mem://"), true);
  (void)registered;
  return provider;
}

MemoryProvider &second() {
  static MemoryProvider provider;
  static bool registered = (io_stream::register_provider(provider, "other://"), true);
  (void)registered;
  return provider;
}

class UrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The calls also register both schemes if that hasn't happened yet, so each test can use
    // either one.
    first().clear();
    second().clear();
  }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
};

} // namespace

TEST_F(UrlTest, SchemeIsMatchedIgnoringCase) {
  first().files["a/b"] = "x";
  EXPECT_EQ(io_stream::exists("MEM://a/b"), 1);
  EXPECT_EQ(io_stream::exists("mem://a/b"), 1);
  EXPECT_EQ(io_stream::exists("mem://a/c"), 0);
  // The provider sees its prefix as registered, however the caller spelled the scheme.
  EXPECT_EQ(first().prefix(), "mem://");
  EXPECT_EQ(io_stream::mkpath_p(PATH_TO_FILE, "Mem://d/e", 0755), 0);
  EXPECT_EQ(first().made.back(), "1d/e");
}

TEST_F(UrlTest, UnregisteredSchemeThrowsNamingTheUrl) {
  first();
  for (const char *url : {"C:\\setup.ini", "ftp://host/x", "mem:/x", ""}) {
    try {
      io_stream::open(url, "rb", 0);
      FAIL() << url;
    } catch (const std::invalid_argument &e) {
      EXPECT_EQ(std::string(e.what()), std::string("URL Scheme for '") + url + "' not registered!");
    }
  }
  EXPECT_THROW(io_stream::register_provider(first(), "MEM://"), std::invalid_argument);
}

TEST_F(UrlTest, FailedOpenGivesNothing) {
  EXPECT_EQ(io_stream::open("mem://bad", "wb", 0644), nullptr);
  EXPECT_EQ(io_stream::open("mem://missing", "rb", 0), nullptr);
  EXPECT_NE(io_stream::open("mem://fine", "wb", 0644), nullptr);
}

TEST_F(UrlTest, ReadsLines) {
  first().files["lines"] = "a\r\nb\n\nc";
  auto stream = io_stream::open("mem://lines", "rb", 0);
  ASSERT_NE(stream, nullptr);
  char buffer[100];
  std::vector<std::string> lines;
  while (stream->gets(buffer, sizeof buffer))
    lines.push_back(buffer);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(UrlTest, LongLinesComeInPieces) {
  first().files["long"] = "abcdefg\nh";
  auto stream = io_stream::open("mem://long", "rb", 0);
  // Room for three characters and the closing zero, so "abcdefg" arrives as "abc", "def" and "g".
  // A caller can't tell from a piece alone whether its line goes on.
  char buffer[4];
  std::vector<std::string> lines;
  while (stream->gets(buffer, sizeof buffer))
    lines.push_back(buffer);
  EXPECT_EQ(lines, (std::vector<std::string>{"abc", "def", "g", "h"}));
}

TEST_F(UrlTest, LinksStayWithinOneProvider) {
  second();
  first().files["old"] = "data";
  EXPECT_EQ(io_stream::mklink("mem://new", "mem://old", IO_STREAM_HARDLINK), 0);
  // Link first, then target, both without their scheme.
  EXPECT_EQ(first().links.back(), "new=old");
  EXPECT_EQ(log.messages().back(), "io_stream::mklink (mem://new->mem://old)");
  try {
    io_stream::mklink("mem://new", "other://old", IO_STREAM_SYMLINK);
    FAIL();
  } catch (const std::invalid_argument &e) {
    EXPECT_STREQ(e.what(), "Attempt to link across url providers.");
  }
}

TEST_F(UrlTest, MoveWithinAndAcrossProviders) {
  first().files["a"] = "text";
  EXPECT_EQ(io_stream::move("mem://a", "mem://b"), 0);
  EXPECT_EQ(first().moves.back(), "a>b");
  EXPECT_EQ(first().files["b"], "text");

  std::string big(40000, 'z');
  first().files["src"] = big;
  EXPECT_EQ(io_stream::move("mem://src", "other://dst"), 0);
  EXPECT_EQ(second().files["dst"], big);
  // Between providers the source is removed once its content has been copied.
  EXPECT_EQ(first().files.count("src"), 0u);

  // A failed copy removes the half-made destination and keeps the source.
  EXPECT_EQ(io_stream::move("mem://missing", "other://dst2"), 1);
  EXPECT_EQ(second().files.count("dst2"), 0u);
  EXPECT_EQ(log.messages().back(), "Failed copy of mem://missing to other://dst2");
}

TEST_F(UrlTest, FailedMoveAcrossProvidersLeavesTheDestinationAsItWas) {
  // The move can fail before anything is copied, or after the copy, when the destination provider
  // refuses the final rename.
  struct Case {
    const char *what;
    bool source_present, fail_rename;
  } cases[] = {
      {"missing source", false, false},
      {"rename refused", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    first().clear();
    second().clear();
    second().files["installed.db"] = "old database";
    if (c.source_present)
      first().files["new.db"] = "new database";
    second().fail_moves = c.fail_rename;
    EXPECT_EQ(io_stream::move("mem://new.db", "other://installed.db"), 1);
    // The old content survives even the refused rename, which shows that the new data is first
    // written under another name and replaces the destination only at the end.
    EXPECT_EQ(second().files["installed.db"], "old database");
    EXPECT_EQ(second().files.size(), 1u) << "nothing is left beside the destination";
    EXPECT_EQ(first().files.count("new.db"), c.source_present ? 1u : 0u);
  }
}

TEST_F(UrlTest, CopyReportsShortWrites) {
  class Full : public io_stream_memory {
  public:
    // Takes at most 3 bytes of a call, like a disk that fills up.
    int64_t write(const void *, size_t length) override { return length > 3 ? 3 : static_cast<int64_t>(length); }
  } full;
  io_stream_memory source;
  source.write("0123456789", 10);
  source.seek(0, IO_SEEK_SET);
  // copy stops at the short write and returns its result, 3, while the log names the 10 bytes it
  // wanted to write.
  EXPECT_EQ(io_stream::copy(&source, &full), 3);
  EXPECT_EQ(log.messages().back(), "io_stream::copy failed to write 10 bytes");
  EXPECT_EQ(io_stream::copy(nullptr, &full), -1);
}
