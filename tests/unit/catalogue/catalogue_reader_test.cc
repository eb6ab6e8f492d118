/*
 * Feeds catalogue texts held in memory to parse_catalogue and checks the return code, the builder
 * calls in order, and the error lines and count in the report. Two tables carry most cases, one of
 * texts that parse without an error and one of texts that must give exact messages; both run
 * through the same parse helper, which fills a Parsed. The single tests after them vary what
 * surrounds the text: progress reports, a second parse into the same report, a failing stream, a
 * NUL byte and refused memory. Long constants make tokens span many reads, so the scanner has to
 * refill its buffer.
 */
#include "catalogue/catalogue_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/ini_parse_feedback.h"
#include "catalogue/scanner_fatal_error.h"
#include "io/io_stream_memory.h"
#include "recording_builder.h"

namespace {

// The two digests differ so that a stanza with both an install and a source line shows when the
// digest of one is handed to the call for the other.
const std::string kMd5 = "0123456789abcdef00112233445566ff";
const std::string kMd5b = "ffeeddccbbaa99887766554433221100";

// Tokens many times longer than the scanner's buffer and its 8192-byte reads.
const std::string kLongWord(100000, 'w');
// The result holds text.size() * times characters and is empty for zero. The constants below call
// it during static initialisation, which within one file runs in order of definition, so a
// constant must stand below whatever it is built from.
std::string repeated(const std::string &text, size_t times) {
  std::string result;
  for (size_t i = 0; i < times; ++i)
    result += text;
  return result;
}
// 16 digits taken 4 times make the 64 hex digits of a SHA-256 digest; 8 times, as below, make the
// 128 of SHA-512. The patterns run in opposite directions so that one cannot pass for a piece of
// the other.
const std::string kSha256 = repeated("0123456789abcdef", 4);
const std::string kSha512 = repeated("fedcba9876543210", 8);
// 39 characters taken 2500 times, 97500 in all, without a line end. Its commas, quotes, brackets
// and hashes would mean something to the scanner elsewhere; inside a comment, a skipped line or a
// description line they must be consumed as plain text.
const std::string kLongText = repeated("many words, \"quoted\" ones (and) more # ", 2500);

struct Parsed {
  // Has no value until parse assigns it, so it may be read only after parse has returned. If
  // parse_catalogue throws, it stays unset.
  int result;
  RecordingBuilder builder;
  CatalogueReport report;
};

class ProgressRecorder : public IniParseFeedback {
public:
  // Reports are kept in the order they arrive, because the test compares each position with the
  // one before it.
  void progress(uint32_t position, uint32_t size) override { calls.push_back({position, size}); }
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

// Runs one parse over text and leaves the outcome in parsed. The stream lives only for this call,
// so nothing that outlasts the parse may refer to it. The report's name is set before parsing
// because each error line begins with it, and the rejected cases build their expected lines from
// the same field.
void parse(const std::string &text, Parsed &parsed, IniParseFeedback &feedback) {
  io_stream_memory stream;
  stream.write(text.data(), text.size());
  // Reading has to begin at the first byte, so the stream is set back after the write.
  stream.seek(0, IO_SEEK_SET);
  parsed.report.name = "http://mirror.example/x86_64/setup.ini";
  parsed.result = parse_catalogue(stream, parsed.builder, feedback, parsed.report);
}

// For tests that do not look at progress: the base class can be used as it stands, and its object
// is needed only until the parse returns.
void parse(const std::string &text, Parsed &parsed) {
  IniParseFeedback feedback;
  parse(text, parsed, feedback);
}

struct Accepted {
  // Becomes the last part of the test's name through the lambda that closes the table, so it must
  // be unique there and hold only letters, digits and underscores, as GoogleTest demands of
  // parameter names.
  const char *title;
  // Line ends are written out because the format depends on them. After "@ foo" a "\r\n" ends the
  // line just as "\n" does, while in a Debian description the "\r" stays part of the text handed
  // to the builder.
  std::string text;
  // The complete list, one entry per call: the method's name with its arguments in brackets,
  // parted by a comma, as in set_source_file(path,5678). Not every accepted line leaves an entry:
  // in HeadersOnly, release and arch are read but only the timestamp and the setup version are
  // recorded.
  std::vector<std::string> calls;
};

class AcceptedText : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedText, DrivesTheBuilderInOrder) {
  Parsed parsed;
  parse(GetParam().text, parsed);
  EXPECT_EQ(parsed.result, 0);
  // The report's text is streamed in so that a case that unexpectedly fails to parse shows which
  // message it drew.
  EXPECT_EQ(parsed.report.error_count, 0) << parsed.report.error_text;
  // The whole vectors are compared, so an extra call or a changed order fails as well as a missing
  // call. The order is that of the calls, not strictly of the text: an install line with path,
  // size and digest records the path, then the digest, then the size.
  EXPECT_EQ(parsed.builder.calls, GetParam().calls);
}

// In "requires: bar baz|qux (>= 1.2) [x86_64 x86] zap" a blank starts a new group and a bar adds
// to the open one, so begin_alternatives comes three times: for bar, for baz with qux, and for
// zap. The operator and its version follow the name they stand after, qux, and the architecture
// list gives no call. Commas part groups too, as the Debian stanza shows. There "<<" and ">>"
// arrive as "<" and ">", and "=" as "==". Of the section marks, [prev] opens section 1, [curr] 2,
// and both [test] and [exp] open 3.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, AcceptedText,
    testing::Values(
        Accepted{"HeadersOnly",
                 "# generated\nrelease: zel\narch: x86_64\nsetup-timestamp: 1700000000\nsetup-version: 2.844\n\n\n",
                 {"set_timestamp(1700000000)", "set_setup_version(2.844)"}},
        Accepted{"AtSignDirectlyBeforeTheName", "@foo\nsdesc: \"Foo\"\n",
                 {"begin_package(foo)", "set_short_description(Foo)"}},
        Accepted{"AtSignAndBlankBeforeTheName", "@ foo\nsdesc: single\n",
                 {"begin_package(foo)", "set_short_description(single)"}},
        Accepted{"NativeStanzaWithSections",
                 "@ foo\r\n"
                 "sdesc: \"The foo tool\"\n"
                 "ldesc: \"First line\nsecond line\"\n"
                 "category: Base Utils\n"
                 "requires: bar baz|qux (>= 1.2) [x86_64 x86] zap\n"
                 "message: foo-note \"Read this\"\n"
                 "version: 1.0-1\n"
                 "install: x86_64/release/foo/foo-1.0-1.tar.xz 1234 " + kMd5 + "\n"
                 "source: x86_64/release/foo/foo-1.0-1-src.tar.xz 5678 " + kMd5b + "\n"
                 "autodep: \"usr/bin/.*\" other\n"
                 "[prev]\n"
                 "version: 0.9-1\n"
                 "install: x86_64/release/foo/foo-0.9-1.tar.xz 1000\n"
                 "[test]\n"
                 "install: x86_64/release/foo/foo-1.1-1.tar.xz\n"
                 "[exp]\n"
                 "[curr]\n"
                 "\n\n",
                 {"begin_package(foo)", "set_short_description(The foo tool)",
                  "set_long_description(First line\nsecond line)", "add_category(Base)", "add_category(Utils)",
                  "begin_depends()", "begin_alternatives()", "add_alternative(bar)", "begin_alternatives()",
                  "add_alternative(baz)", "add_alternative(qux)", "set_operator(>=)", "set_operator_version(1.2)",
                  "begin_alternatives()", "add_alternative(zap)", "set_message(foo-note,Read this)",
                  "set_version(1.0-1)", "set_install_file(x86_64/release/foo/foo-1.0-1.tar.xz)",
                  "set_install_md5(" + kMd5 + ")", "set_install_size(1234)",
                  "set_source_file(x86_64/release/foo/foo-1.0-1-src.tar.xz,5678)", "set_source_md5(" + kMd5b + ")",
                  "set_autodep(usr/bin/.*,other)", "begin_trust_section(1)", "set_version(0.9-1)",
                  "set_install_file(x86_64/release/foo/foo-0.9-1.tar.xz)", "set_install_size(1000)",
                  "begin_trust_section(3)", "set_install_file(x86_64/release/foo/foo-1.1-1.tar.xz)",
                  "begin_trust_section(3)", "begin_trust_section(2)"}},
        Accepted{"DebianStanza",
                 "Package: libfoo\n"
                 "Version: 2.0-3\n"
                 "Maintainer: Jane Roe <jane@example.org>\n"
                 "Installed-Size: 512\n"
                 "Priority: optional\n"
                 "Section: libs\n"
                 "Architecture: amd64 all\n"
                 "Source: foo (2.0-1)\n"
                 "Depends: libc (>= 2.3), libz | libzz,\n libbar (<< 3) libqux (=2)\n"
                 "Pre-Depends: a (<= 1)\n"
                 "Recommends: b (> 1)\n"
                 "Suggests: c\n"
                 "Conflicts: d\n"
                 "Replaces: e\n"
                 "Provides: f, g | h\n"
                 "Filename: pool/libfoo_2.0-3.deb\n"
                 "Size: 4096\n"
                 "MD5sum: " + kMd5 + "\n"
                 "Homepage: https://example.org/ignored: line\n"
                 "Description: short text\n"
                 " long text, with \"quotes\" kept\n"
                 "\n"
                 "Package: foo\n"
                 "Binary: libfoo, foo-bin\n"
                 "Build-Depends: debhelper (>> 9) [amd64]\n"
                 "Build-Depends-Indep: docs\n"
                 "Standards-Version: 4.5\n"
                 "Format: 3.0\n"
                 "Directory: pool/f\n"
                 "Files:\n"
                 " " + kMd5b + " 100 foo_2.0.dsc\n"
                 " " + kMd5 + " 200 foo_2.0.tar.gz\n",
                 {"begin_package(libfoo)", "set_version(2.0-3)", "set_maintainer()", "set_installed_size(512)",
                  "set_priority(optional)", "add_category(libs)", "set_architecture(amd64)",
                  "set_architecture(all)", "set_source_package(foo)", "set_source_package_version(2.0-1)",
                  "begin_depends()", "begin_alternatives()", "add_alternative(libc)", "set_operator(>=)",
                  "set_operator_version(2.3)", "begin_alternatives()", "add_alternative(libz)",
                  "add_alternative(libzz)", "begin_alternatives()", "add_alternative(libbar)", "set_operator(<)",
                  "set_operator_version(3)", "begin_alternatives()", "add_alternative(libqux)", "set_operator(==)",
                  "set_operator_version(2)", "begin_predepends()", "begin_alternatives()", "add_alternative(a)",
                  "set_operator(<=)", "set_operator_version(1)", "begin_recommends()", "begin_alternatives()",
                  "add_alternative(b)", "set_operator(>)", "set_operator_version(1)", "begin_suggests()",
                  "begin_alternatives()", "add_alternative(c)", "begin_conflicts()", "begin_alternatives()",
                  "add_alternative(d)", "begin_replaces()", "begin_alternatives()", "add_alternative(e)",
                  "begin_provides()", "begin_alternatives()", "add_alternative(f)", "begin_alternatives()",
                  "add_alternative(g)", "add_alternative(h)", "set_install_file(pool/libfoo_2.0-3.deb)",
                  "set_install_size(4096)", "set_install_md5(" + kMd5 + ")", "add_description_line( short text)",
                  "add_description_line( long text, with \"quotes\" kept)", "begin_package(foo)",
                  "begin_binaries()", "begin_alternatives()", "add_alternative(libfoo)", "begin_alternatives()",
                  "add_alternative(foo-bin)", "begin_build_depends()", "begin_alternatives()",
                  "add_alternative(debhelper)", "set_operator(>)", "set_operator_version(9)",
                  "begin_build_depends()", "begin_alternatives()", "add_alternative(docs)",
                  "add_listed_file(" + kMd5b + ",100,foo_2.0.dsc)", "add_listed_file(" + kMd5 + ",200,foo_2.0.tar.gz)"}},
        // Each strong digest line belongs to the archive line before it.
        Accepted{"StrongDigestLines",
                 "@ foo\nversion: 1.0-1\n"
                 "install: x86_64/release/foo/foo-1.0-1.tar.xz 1234 " + kMd5 + "\n"
                 "install-sha256: " + kSha256 + "\n"
                 "install-sha512: " + kSha512 + "\n"
                 "source: x86_64/release/foo/foo-1.0-1-src.tar.xz 5678 " + kMd5b + "\n"
                 "source-sha256: " + kSha256 + "\n"
                 "source-sha512: " + kSha512 + "\n"
                 "\n"
                 "Package: libfoo\nFilename: pool/libfoo_2.0-3.deb\nSize: 4096\nMD5sum: " + kMd5 + "\n"
                 "SHA256: " + kSha256 + "\nSHA512: " + kSha512 + "\n",
                 {"begin_package(foo)", "set_version(1.0-1)", "set_install_file(x86_64/release/foo/foo-1.0-1.tar.xz)",
                  "set_install_md5(" + kMd5 + ")", "set_install_size(1234)",
                  "set_install_strong_digest(" + kSha256 + ")", "set_install_strong_digest(" + kSha512 + ")",
                  "set_source_file(x86_64/release/foo/foo-1.0-1-src.tar.xz,5678)", "set_source_md5(" + kMd5b + ")",
                  "set_source_strong_digest(" + kSha256 + ")", "set_source_strong_digest(" + kSha512 + ")",
                  "begin_package(libfoo)", "set_install_file(pool/libfoo_2.0-3.deb)", "set_install_size(4096)",
                  "set_install_md5(" + kMd5 + ")", "set_install_strong_digest(" + kSha256 + ")",
                  "set_install_strong_digest(" + kSha512 + ")"}},
        // "word:" at the start of a line that is no keyword drops the line; a keyword needs a
        // non-word character after it, so "sdesc:x" is one word.
        Accepted{"UnknownFieldsAndGluedKeywords",
                 "@ foo\nHomepage: x y z\nX-Extra:\nsdesc: sdesc:x\nSdesc: \"dropped\"\n",
                 {"begin_package(foo)", "set_short_description(sdesc:x)"}},
        // A description line ended by "\r\n" never makes an empty line, so the description goes on.
        Accepted{"DescriptionEndedByCarriageReturns",
                 "Package: foo\nDescription: one\r\n\r\nVersion: 1\n\n",
                 {"begin_package(foo)", "add_description_line( one\r)", "add_description_line(\r)",
                  "add_description_line(Version: 1)"}},
        Accepted{"LongQuotedStringSpansRefills",
                 "@ foo\nldesc: \"" + kLongWord + "\n" + kLongWord + "\"\nversion: 1\n",
                 {"begin_package(foo)", "set_long_description(" + kLongWord + "\n" + kLongWord + ")",
                  "set_version(1)"}},
        Accepted{"LongWord", "@ foo\nsdesc: " + kLongWord + "\n",
                 {"begin_package(foo)", "set_short_description(" + kLongWord + ")"}},
        Accepted{"LongCommentUnknownFieldAndBlankRun",
                 "#" + kLongText + "\n@ foo\nHomepage: " + kLongText + "\nsdesc:" + std::string(100000, ' ') +
                     repeated("\t\r", 50000) + "\"x\"\n",
                 {"begin_package(foo)", "set_short_description(x)"}},
        Accepted{"LongDescriptionLine", "Package: foo\nDescription: " + kLongText + "\n\n@ bar\n",
                 {"begin_package(foo)", "add_description_line( " + kLongText + ")", "begin_package(bar)"}}),
    [](const testing::TestParamInfo<Accepted> &info) { return std::string(info.param.title); });

struct Rejected {
  const char *title;
  std::string text;
  // 0 means the parser reached an end it could accept, even after errors; 1 means it gave up.
  // EmailOutsideMaintainer expects 0 with three error lines, so the result alone does not tell
  // whether a catalogue was free of errors.
  int result;
  // Each error line without the catalogue name, which the test puts before it.
  std::vector<std::string> errors;
};

class RejectedText : public testing::TestWithParam<Rejected> {};

// The expected text is put together in the reader's own form and compared exactly, so a changed
// word, a changed line number or one more report during recovery fails the case.
TEST_P(RejectedText, ReportsExactErrorLines) {
  Parsed parsed;
  parse(GetParam().text, parsed);
  std::string expected;
  // The first line is added while expected is still empty and so gets no newline before it; each
  // later one does. The text therefore has newlines between its lines and none at the end.
  for (const std::string &line : GetParam().errors)
    expected += (expected.empty() ? "" : "\n") + parsed.report.name + " line " + line;
  EXPECT_EQ(parsed.result, GetParam().result);
  EXPECT_EQ(parsed.report.error_text, expected);
  // Each counted error leaves one line in the text, so the two can be checked against the same
  // list. The cast avoids comparing a signed with an unsigned number.
  EXPECT_EQ(parsed.report.error_count, static_cast<int>(GetParam().errors.size()));
}

const std::string kUnrecognized = " (do you have the latest setup?)";

// Messages have the form of a Bison parser: the unexpected token, then up to four expected ones;
// with five or more the expected ones are left out. A syntax error inside a package gives one line
// for itself, one on entering recovery and one for each token dropped up to the line end. For "#
// note" after a finished value that is 1 + 1 + 2, four lines; when the line end is itself the bad
// token nothing is dropped and two lines remain. Malformed digests are different: they give one
// line each and no recovery.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, RejectedText,
    testing::Values(
        // The line end after a broken line is taken as the end of the package, so the next item of
        // the same package stops the parse.
        Rejected{"UnquotedShortDescription",
                 "@ foo\nsdesc: two words\nversion: 1\n",
                 1,
                 {"2: syntax error, unexpected STRING, expecting NL", "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized}},
        // The empty digest is taken before the bad word is seen, so only the line end is expected.
        Rejected{"UpperCaseDigest",
                 "@ foo\ninstall: a/foo-1.tar.xz 12 0123456789ABCDEF0123456789ABCDEF\n",
                 0,
                 {"2: syntax error, unexpected STRING, expecting NL", "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized}},
        // A strong digest must be all of its lower-case digits; one that is not gives the builder
        // nothing and the catalogue an error.
        Rejected{"MalformedStrongDigests",
                 "@ foo\ninstall: a/foo-1.tar.xz 12\ninstall-sha512: " + kSha256 + "\nSHA256: " +
                     std::string(64, 'A') + "\nsource-sha256: " + kSha256 + "0\n",
                 0,
                 {"3: malformed SHA-512 digest \"" + kSha256 + "\"", "4: malformed SHA-256 digest \"" +
                  std::string(64, 'A') + "\"", "5: malformed SHA-256 digest \"" + kSha256 + "0\""}},
        Rejected{"UnusedKeywordInsideAStanza",
                 "@ foo\nversion: 1.0-1\napath: x86_64/release/foo\ninstall: x86_64/release/foo/foo-1.0-1.tar.xz\n",
                 1,
                 {"3: syntax error, unexpected APATH", "3: unrecognized line 3" + kUnrecognized,
                  "3: unrecognized line 3" + kUnrecognized, "3: unrecognized line 3" + kUnrecognized}},
        Rejected{"UnusedKeywordEndingAStanza", "@ foo\ndownload-url: x\n\n@ bar\nversion: 1\n",
                 0,
                 {"2: syntax error, unexpected DOWNLOAD_URL", "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized, "2: unrecognized line 2" + kUnrecognized}},
        // Each token dropped while recovering reports the line again.
        Rejected{"HashAfterAToken", "@ foo\nsdesc: \"x\" # note\n",
                 0,
                 {"2: syntax error, unexpected $undefined, expecting NL", "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized, "2: unrecognized line 2" + kUnrecognized}},
        Rejected{"EmailOutsideMaintainer", "@ foo\nsdesc: a@b\n",
                 0,
                 {"2: syntax error, unexpected EMAIL, expecting STRING", "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized}},
        // Outside a package nothing accepts the error production: the first error stops the parse.
        // Comment lines, line ends inside quotes and skipped lines all count.
        Rejected{"BadSeventhLine",
                 "# comment\n@ foo\nldesc: \"a\nb\"\nHomepage: x\n\n( oops\n",
                 1,
                 {"7: syntax error, unexpected OPENBRACE, expecting $end"}},
        Rejected{"TwoExpected", "@ foo\nProvides: a b\n", 0,
                 {"2: syntax error, unexpected STRING, expecting COMMA or NL", "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized}},
        Rejected{"TwoExpectedInFixedOrder", "@ foo\nrequires: a [x86 (\n", 0,
                 {"2: syntax error, unexpected OPENBRACE, expecting STRING or CLOSESQUARE",
                  "2: unrecognized line 2" + kUnrecognized, "2: unrecognized line 2" + kUnrecognized}},
        // The message names the line of the last token read: a line end counts to the line it ends.
        Rejected{"FiveExpectedGiveTheShortForm", "@ foo\nrequires: bar (\n", 0,
                 {"2: syntax error, unexpected NL", "2: unrecognized line 3" + kUnrecognized}},
        // The end can follow the error production, so the parse is accepted with its errors.
        Rejected{"EndInsideALine", "@ foo\nsdesc:", 0,
                 {"2: syntax error, unexpected $end, expecting STRING", "2: unrecognized line 2" + kUnrecognized}},
        Rejected{"EndInsideADescription", "Package: foo\nDescription: text", 0,
                 {"2: syntax error, unexpected $end, expecting PARAGRAPH or NL",
                  "2: unrecognized line 2" + kUnrecognized}},
        Rejected{"LinesCountedThroughLongTokens",
                 "# c\n#" + kLongText + "\n@ foo\nldesc: \"a\n" + kLongWord + "\nb\"\nHomepage: " + kLongText +
                     "\n\n( oops\n",
                 1,
                 {"9: syntax error, unexpected OPENBRACE, expecting $end"}},
        // With no closing quote the longest match is the quote alone; the text after it is read again.
        Rejected{"UnclosedQuoteBeforeALongRest", "@ foo\nsdesc: \"" + kLongWord + " " + kLongWord + "\n", 0,
                 {"2: syntax error, unexpected $undefined, expecting STRING", "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized, "2: unrecognized line 2" + kUnrecognized,
                  "2: unrecognized line 2" + kUnrecognized}}),
    [](const testing::TestParamInfo<Rejected> &info) { return std::string(info.param.title); });

// One description of 40000 characters makes the scanner refill in the middle of a token, and the
// builder must still receive it in one piece.
TEST(CatalogueReader, ReadsInPiecesReportingProgressAfterEach) {
  std::string text = "@ big\nldesc: \"" + std::string(40000, 'x') + "\"\n";
  Parsed parsed;
  ProgressRecorder feedback;
  parse(text, parsed, feedback);
  EXPECT_EQ(parsed.result, 0);
  // The text has 14 + 40000 + 2 = 40016 bytes. Four reads of 8192 bring at most 32768, so at least
  // five are needed.
  ASSERT_GE(feedback.calls.size(), 5u);
  uint32_t position = 0;
  for (const auto &call : feedback.calls) {
    // Strictly greater: a report that repeats the last position, as one sent for the empty read at
    // the end would, fails here.
    EXPECT_GT(call.first, position);
    EXPECT_LE(call.first - position, 8192u);
    EXPECT_EQ(call.second, text.size());
    position = call.first;
  }
  // The last report must stand at the end of the text, or a reader that stopped early would go
  // unnoticed by the loop.
  EXPECT_EQ(position, text.size());
  // An assertion that ends the test, because the next line indexes the second call.
  ASSERT_EQ(parsed.builder.calls.size(), 2u);
  EXPECT_EQ(parsed.builder.calls[1], "set_long_description(" + std::string(40000, 'x') + ")");
}

// The same Parsed serves both parses and the helper sets only the report's name again, so an error
// count and text that are back to nothing after the second parse were reset by the reader itself.
TEST(CatalogueReader, ErrorsOfOneParseDoNotCarryIntoTheNext) {
  Parsed parsed;
  parse("@ foo\nsdesc: a b\n", parsed);
  // One line for the syntax error at b, one on entering recovery and one for dropping b.
  EXPECT_EQ(parsed.report.error_count, 3);
  parse("@ foo\nsdesc: ab\n", parsed);
  EXPECT_EQ(parsed.report.error_count, 0);
  EXPECT_EQ(parsed.report.error_text, "");
}

// Gives its first piece, then fails.
class FailingStream : public io_stream_memory {
public:
  // The counter is tested before it is raised: it is 0 on the first call, which the base class
  // answers, and nonzero afterwards, when -1 reports a failure and the buffer is left untouched.
  int64_t read(void *buffer, size_t length) override { return reads_++ ? -1 : io_stream_memory::read(buffer, length); }

private:
  int reads_ = 0;
};

TEST(CatalogueReader, ReadErrorIsReportedNotTakenAsTheEnd) {
  FailingStream stream;
  // 18 + 9000 + 6 = 9024 bytes, more than one read of 8192 brings. The first piece ends among the
  // blank lines after a complete package, a place where the catalogue could properly end; if the
  // failed second read were taken for that end, bar would be lost without a word.
  const std::string text = "@ foo\nsdesc: \"x\"\n\n" + std::string(9000, '\n') + "@ bar\n";
  stream.write(text.data(), text.size());
  stream.seek(0, IO_SEEK_SET);
  RecordingBuilder builder;
  IniParseFeedback feedback;
  CatalogueReport report;
  report.name = "setup.ini";
  parse_catalogue(stream, builder, feedback, report);
  // Exactly one: the failure must not set off syntax errors of its own.
  EXPECT_EQ(report.error_count, 1);
  // rfind with position 0 can match only at the very start, so this checks a prefix and leaves the
  // line number open.
  EXPECT_EQ(report.error_text.rfind("setup.ini line ", 0), 0u);
  EXPECT_NE(report.error_text.find(": error reading the catalogue"), std::string::npos);
}

TEST(CatalogueReader, NulByteIsAnOrdinaryBadByte) {
  Parsed parsed;
  const char text[] = "@ foo\nsdesc: \"x\"\0\n@ bar\n";
  // text is an array, so sizeof counts the bytes on both sides of the embedded NUL, and minus one
  // takes off the terminator. Built from the pointer alone, the string would end at the embedded
  // NUL and the test would show nothing.
  parse(std::string(text, sizeof text - 1), parsed);
  EXPECT_EQ(parsed.result, 0);
  // Carries its newline in front so that copies can be appended directly. Two are expected: one on
  // entering recovery and one for dropping the NUL.
  const std::string unrecognized = "\n" + parsed.report.name + " line 2: unrecognized line 2" + kUnrecognized;
  EXPECT_EQ(parsed.report.error_text, parsed.report.name + " line 2: syntax error, unexpected $undefined, expecting NL" +
                                          unrecognized + unrecognized);
  // bar stands after the NUL, so its call proves that the scanner read on.
  EXPECT_EQ(parsed.builder.calls.back(), "begin_package(bar)");
}

// The scanner's requests for memory, refused from one on: a refused buffer is the scanner's fatal
// error, thrown with its message for the front end to end the process with; the scanner itself is
// still destroyed (the leak check would see it otherwise), and the next parse works.
TEST(CatalogueReader, RefusedScannerMemoryIsThrownNamingTheBufferOperation) {
  const struct {
    const char *refused;
    // Is asked with the size of each request and returns whether it may be granted. The counting
    // gates raise n before comparing: "++n < 2" grants one request and refuses from the second on,
    // "++n < 3" grants two. The last gate looks at the size alone, so small requests go on
    // succeeding.
    std::function<bool(size_t)> gate;
    const char *message;
  } cases[] = {
      {"the second request", [n = 0](size_t) mutable { return ++n < 2; },
       "out of dynamic memory in yyensure_buffer_stack()"},
      {"the third request", [n = 0](size_t) mutable { return ++n < 3; }, "out of dynamic memory in yy_create_buffer()"},
      {"growing past 64 KiB", [](size_t size) { return size <= 65536; }, "fatal error - scanner input buffer overflow"},
  };
  // The word of 100000 characters cannot fit into 65536 bytes, so the scanner has to ask for more
  // than the last gate grants. The counting gates refuse before the length matters.
  const std::string text = "@ foo\nsdesc: \"" + kLongWord + "\"\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.refused);
    io_stream_memory stream;
    stream.write(text.data(), text.size());
    stream.seek(0, IO_SEEK_SET);
    RecordingBuilder builder;
    IniParseFeedback feedback;
    CatalogueReport report;
    try {
      parse_catalogue(stream, builder, feedback, report, c.gate);
      // Reached only if nothing was thrown; without it a parse that returned normally would pass
      // unnoticed.
      ADD_FAILURE() << "no fatal error";
    } catch (const ScannerFatalError &e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // A new stream, builder and report with no gate: the same text must now parse, which shows
    // that the refused parse left no state behind in the reader.
    Parsed parsed;
    parse(text, parsed);
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.report.error_count, 0);
  }
}

TEST(CatalogueReader, NoMemoryForTheScannerItselfIsAnError) {
  io_stream_memory stream;
  RecordingBuilder builder;
  IniParseFeedback feedback;
  CatalogueReport report;
  report.name = "setup.ini";
  EXPECT_EQ(parse_catalogue(stream, builder, feedback, report, [](size_t) { return false; }), 2);
  EXPECT_EQ(report.error_text, "setup.ini line 1: memory exhausted");
}

} // namespace
