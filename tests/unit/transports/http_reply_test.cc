#include "transports/http_reply.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpReply, StatusLines) {
  const struct {
    const char *line;
    std::optional<int> code;
  } cases[] = {
      {"HTTP/1.0 200 OK", 200},
      {"HTTP/1.1 404 Not Found", 404},
      {"HTTP/1.1 301", 301},
      {"HTTP/1.0  302 Found", 302},
      {"http/1.0 200 OK", std::nullopt},
      {"ICY 200 OK", std::nullopt},
      {"HTTP/ 200 OK", std::nullopt},
      {"HTTP/1.0 20 OK", std::nullopt},
      {"HTTP/1.0 2000 OK", std::nullopt},
      {"HTTP/1.0 2x0 OK", std::nullopt},
      {"HTTP/1.0 -20 OK", std::nullopt},
      {"HTTP/1.0", std::nullopt},
      {"", std::nullopt},
      {"<html>", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(parse_status_line(c.line), c.code) << c.line;
}

TEST(HttpReply, HeaderValues) {
  const struct {
    const char *line;
    std::optional<std::string> value;
  } cases[] = {
      {"Location: http://host/", "http://host/"},
      {"location:\t \thttp://host/ \t", "http://host/"},
      {"LOCATION:http://host/", "http://host/"},
      {"Location:", ""},
      {"Location : http://host/", std::nullopt},
      {"Locations: x", std::nullopt},
      {"Content-Location: http://host/", std::nullopt},
      {"Location", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(header_value(c.line, "Location"), c.value) << c.line;
}

TEST(HttpReply, ContentLengths) {
  const struct {
    const char *value;
    std::optional<int64_t> length;
  } cases[] = {
      {"0", 0},
      {"1234", 1234},
      {"5000000000", 5000000000},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"12 34", std::nullopt},
      {"12, 12", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(parse_content_length(c.value), c.length) << c.value;
}

TEST(HttpReply, AContentRangeIsTakenOnlyAsTheRestOfTheFileFromTheOffsetAskedFor) {
  const struct {
    const char *value;
    int64_t offset;
    std::optional<int64_t> complete;
  } cases[] = {
      {"bytes 500-999/1000", 500, 1000},
      {"Bytes 0-0/1", 0, 1},
      {"bytes 5000000000-5999999999/6000000000", 5000000000, 6000000000},
      {"bytes 400-999/1000", 500, std::nullopt},  // starts elsewhere
      {"bytes 500-998/1000", 500, std::nullopt},  // ends early
      {"bytes 500-1000/1000", 500, std::nullopt}, // past the end
      {"bytes 500-999/*", 500, std::nullopt},
      {"bytes */1000", 500, std::nullopt},
      {"bytes -999/1000", 500, std::nullopt},
      {"bytes 500-999/1000 ", 500, std::nullopt},
      {"items 500-999/1000", 500, std::nullopt},
      {"bytes 500/999-1000", 500, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(rest_of_file_from(c.value, c.offset), c.complete) << c.value;
}

TEST(HttpReply, TheFirstFieldOfANameCounts) {
  ReplyHeader header{{"Server: x", "content-length: 12", "Content-Length: 13"}};
  EXPECT_EQ(header.field("Content-Length"), "12");
  EXPECT_EQ(header.field("Location"), std::nullopt);
}

TEST(HttpReply, OnlyTheIdentityCodingLeavesTheBodyAsItIs) {
  EXPECT_TRUE(identity_coding("identity"));
  EXPECT_TRUE(identity_coding("Identity"));
  for (const char *coding : {"chunked", "gzip, chunked", "identity, chunked", "", "identityx"})
    EXPECT_FALSE(identity_coding(coding)) << coding;
}

} // namespace
