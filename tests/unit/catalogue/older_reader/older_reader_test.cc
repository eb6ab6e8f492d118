// A catalogue with SHA-256 and SHA-512 lines, read by a reader that does not know them: it skips
// them as unknown fields and reads everything else as it reads the catalogue without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_parse_feedback.h"
#include "io/io_stream_memory.h"
#include "recording_builder.h"

namespace {

const std::string kSha256(64, 'a'), kSha512(128, 'b');

// The catalogue as tools/mkmirror writes it, with a Debian-style stanza as well; each strong
// digest line is marked so that the test can take it out.
const std::string kMarked = "setup-timestamp: 1700000000\n"
                            "setup-version: 2.844\n"
                            "\n"
                            "@ foo\n"
                            "sdesc: \"Foo\"\n"
                            "requires: bar\n"
                            "version: 1.0-1\n"
                            "install: x86_64/release/foo/foo-1.0-1.tar.xz 1234 0123456789abcdef0123456789abcdef\n"
                            "|install-sha256: " + kSha256 + "\n"
                            "|install-sha512: " + kSha512 + "\n"
                            "source: x86_64/release/foo/foo-1.0-1-src.tar.xz 99 ffeeddccbbaa99887766554433221100\n"
                            "|source-sha256: " + kSha256 + "\n"
                            "|source-sha512: " + kSha512 + "\n"
                            "[prev]\n"
                            "version: 0.9-1\n"
                            "install: x86_64/release/foo/foo-0.9-1.tar.xz 1000 00112233445566778899aabbccddeeff\n"
                            "|install-sha512: " + kSha512 + "\n"
                            "\n"
                            "Package: libfoo\n"
                            "Filename: pool/libfoo_2.0-3.deb\n"
                            "Size: 4096\n"
                            "MD5sum: 0123456789abcdef0123456789abcdef\n"
                            "|SHA256: " + kSha256 + "\n"
                            "|SHA512: " + kSha512 + "\n"
                            "Description: short\n"
                            "\n";

// The new catalogue (marked lines kept) or the one without them (marked lines dropped).
std::string catalogue(bool with_strong_digests) {
  std::string text;
  size_t start = 0;
  while (start < kMarked.size()) {
    const size_t end = kMarked.find('\n', start) + 1;
    if (kMarked[start] != '|')
      text += kMarked.substr(start, end - start);
    else if (with_strong_digests)
      text += kMarked.substr(start + 1, end - start - 1);
    start = end;
  }
  return text;
}

struct Read {
  int result;
  CatalogueReport report;
  RecordingBuilder builder;
};

void read(const std::string &text, Read &read) {
  io_stream_memory stream;
  stream.write(text.data(), text.size());
  stream.seek(0, IO_SEEK_SET);
  IniParseFeedback feedback;
  read.report.name = "setup.ini";
  read.result = parse_catalogue(stream, read.builder, feedback, read.report);
}

TEST(OlderReader, SkipsTheStrongDigestLinesAndReadsTheRestAsBefore) {
  Read with, without;
  read(catalogue(true), with);
  read(catalogue(false), without);
  EXPECT_NE(catalogue(true), catalogue(false));
  EXPECT_EQ(with.result, 0);
  EXPECT_EQ(with.report.error_count, 0) << with.report.error_text;
  EXPECT_EQ(with.builder.calls, without.builder.calls);
  // The archives and their MD5s were read, and the lines after them were not taken for anything.
  const std::vector<std::string> &calls = with.builder.calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "set_install_md5(00112233445566778899aabbccddeeff)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "set_source_md5(ffeeddccbbaa99887766554433221100)"), calls.end());
  for (const std::string &call : calls)
    EXPECT_EQ(call.find("strong"), std::string::npos) << call;
}

} // namespace
