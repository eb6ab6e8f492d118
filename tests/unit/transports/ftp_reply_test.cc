#include "transports/ftp_reply.h"

#include <gtest/gtest.h>

#include <vector>

#include "transports/ftp_command.h"

namespace {

struct Fed {
  int code;
  size_t lines_taken;
};

// Feeds lines until the reply is complete.
Fed feed(const std::vector<std::string> &lines) {
  FtpReply reply;
  size_t taken = 0;
  for (const std::string &line : lines) {
    ++taken;
    if (reply.add_line(line))
      break;
  }
  return {reply.code(), taken};
}

TEST(FtpReply, SingleAndMultiLineReplies) {
  const struct {
    std::vector<std::string> lines;
    int code;
    size_t taken;
  } cases[] = {
      {{"220 ready"}, 220, 1},
      {{"220"}, 220, 1},
      {{"230-Welcome", "230-more", "230 Login successful."}, 230, 3},
      {{"220-banner", "  indented text", "221 not the end", "220-still not", "220 ready"}, 220, 5},
      {{"220-banner", "2200 no"}, 0, 2},
      {{"hello", "220 ready"}, 0, 1},
      {{"22 short"}, 0, 1},
      {{"220x"}, 0, 1},
  };
  for (const auto &c : cases) {
    const Fed fed = feed(c.lines);
    EXPECT_EQ(fed.code, c.code) << c.lines.front();
    EXPECT_EQ(fed.lines_taken, c.taken) << c.lines.front();
  }
}

TEST(FtpReply, AnUnfinishedReplyHasNoCode) {
  FtpReply reply;
  EXPECT_FALSE(reply.add_line("230-Welcome"));
  EXPECT_EQ(reply.code(), 0);
  EXPECT_EQ(reply.last_line(), "230-Welcome");
}

TEST(FtpReply, PassivePorts) {
  const struct {
    const char *line;
    std::optional<int> port;
  } cases[] = {
      {"227 Entering Passive Mode (10,0,0,1,4,1).", 1025},
      {"227 Entering Passive Mode (127,0,0,1,195,80)", 50000},
      {"227 =203,0,113,9,255,255", 65535},
      {"227 Entering Passive Mode (1,2,3,4,0,0)", std::nullopt},
      {"227 Entering Passive Mode (1,2,3,4,256,1)", std::nullopt},
      {"227 Entering Passive Mode (300,2,3,4,1,1)", std::nullopt},
      {"227 Entering Passive Mode (1,2,3,4,1000,1)", std::nullopt},
      {"227 Entering Passive Mode (1,2,3,4,5)", std::nullopt},
      {"227 Entering Passive Mode (1,2,3,4,5,)", std::nullopt},
      {"227 Entering Passive Mode (1,2,3,4,-5,6)", std::nullopt},
      {"227 Entering Passive Mode (1, 2,3,4,5,6)", std::nullopt},
      {"227 Entering Passive Mode", std::nullopt},
      {"227", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(parse_pasv_port(c.line), c.port) << c.line;
}

TEST(FtpCommand, ArgumentsCannotStartAnotherCommand) {
  EXPECT_EQ(ftp_command("RETR", "/pub/a b.tar.xz"), "RETR /pub/a b.tar.xz\r\n");
  for (const std::string &argument : {std::string("/a\r\nDELE /b"), std::string("/a\nb"), std::string("/a\0b", 4)})
    EXPECT_EQ(ftp_command("RETR", argument), std::nullopt);
  EXPECT_STREQ(kFtpAnonymousPassword, "anon-install@");
}

} // namespace
