// Public-key files fetched over the network: the native tests' transports serve them from memory.
#include "catalogue/signature_check.h"

#include <gtest/gtest.h>

#include "scripted_transports.h"

#include "catalogue/mirror_signature.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"
#include "scripted_boxes.h"
#include "signature_test_support.h"
#include "test_log.h"

namespace {

const std::string kCatalogue = "@ bash\nversion: 5.2-1\n";

// Each test fills peers with the answer for each URL and then runs a check against it. peers is
// not a member and outlives the fixture, so it is cleared before and after each test.
class FetchedKeys : public ::testing::Test {
protected:
  void SetUp() override { peers.clear(); }
  void TearDown() override { peers.clear(); }
  // The signature is made by test_key_a() over the same text, so the result depends on whether the
  // URLs deliver that key.
  bool check(const std::vector<std::string> &urls) {
    KeyOptions options;
    options.key_urls = urls;
    std::unique_ptr<io_stream> catalogue = memory_stream(kCatalogue),
                               signature = memory_stream(signature_file(test_key_a(), kCatalogue));
    return verifier.verify(*catalogue, *signature, options);
  }
  // Counts over the whole log, so a look at one check needs the difference from an earlier count.
  size_t warnings() const {
    size_t count = 0;
    for (const std::string &text : log.messages())
      count += text.find("unauthenticated connection") != std::string::npos;
    return count;
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
  KeyRun run;
  RetrievalDisplay display{nullptr};
  CatalogueVerifier verifier{public_key_fetch(ConnectionSettings{kNetMethodDirect}, display)};
};

// The upper-case FTP shows that the scheme is recognised whatever its case.
TEST_F(FetchedKeys, AKeyOverAnUnauthenticatedConnectionIsUsedWithAWarning) {
  struct Case {
    const char *url;
    size_t warnings;
  } cases[] = {{"http://m/key.pub", 1}, {"FTP://m/key.pub", 1}, {"https://m/key.pub", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    const size_t before = warnings();
    peers[c.url] = Peer{{test_key_a().packet()}};
    EXPECT_TRUE(check({c.url}));
    EXPECT_EQ(warnings() - before, c.warnings);
  }
  // Only a file that gave keys is worth the warning.
  peers["http://m/none.pub"] = Peer{{"\xCD\x03" "abc"}};
  // The file served above is one user ID packet without a key. Its literal is split because
  // "\x03abc" would be read as a single hex escape.
  EXPECT_FALSE(check({"http://m/none.pub"}));
  // The two are those of the http and FTP cases.
  EXPECT_EQ(warnings(), 2u);
  // The password of a URL stays out of the log.
  peers["http://jane:s3cret@m/key.pub"] = Peer{{test_key_a().packet()}};
  EXPECT_TRUE(check({"http://jane:s3cret@m/key.pub"}));
  for (const std::string &text : log.messages())
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

TEST_F(FetchedKeys, AFileThatCannotBeFetchedIsPassedOverSilently) {
  peers["https://m/key.pub"] = Peer{{test_key_a().packet()}};
  // Nothing is served for the first URL, so the check must go on to the second to succeed.
  EXPECT_TRUE(check({"https://m/missing.pub", "https://m/key.pub"}));
  EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
