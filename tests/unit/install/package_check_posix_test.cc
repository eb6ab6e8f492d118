#include "install/package_check.h"

#include <gtest/gtest.h>

#include "frame/exception.h"
#include "memory_provider.h"
#include "packages/package_source.h"
#include "recording_progress.h"
#include "test_log.h"

namespace {

class PackageCheck : public ::testing::Test {
protected:
  void SetUp() override {
    fresh_test_log();
    memory().clear();
    // 40000 bytes: three pieces of 16 KiB, the last one short.
    memory().files["/cache/p-1.tar.xz"] = std::string(40000, 'x');
    const unsigned char digest[MD5Sum::digest_size] = {0x33, 0x76, 0x6c, 0xd4, 0x80, 0xde, 0x06, 0xa6, 0xb2, 0xe0, 0x53, 0xeb, 0x8f, 0x67, 0x58, 0x3e};
    right.set(digest);
    file.set_canonical_name("x86_64/release/p/p-1.tar.xz");
    file.set_cached_path("file:///cache/p-1.tar.xz");
  }
  static MemoryProvider &memory() { return memory_provider("file://"); }

  int thrown(const packagesource &f) {
    try {
      verify_source_md5(f, progress);
    } catch (const Exception &e) {
      message = e.what();
      return e.errNo();
    }
    return 0;
  }

  QuietStdout quiet;
  MD5Sum right;
  packagesource file;
  RecordingProgress progress;
  std::string message;
};

TEST_F(PackageCheck, AMatchingDigestPassesAndShowsProgressPerPiece) {
  file.md5 = right;
  // The digest of 40000 "x" as md5sum computes it.
  ASSERT_EQ(right.text(), "33766cd480de06a6b2e053eb8f67583e");
  EXPECT_EQ(thrown(file), 0);
  const std::vector<std::string> expected = {"action Checking MD5 for p-1", "label Progress:", "bar 0/100",
                                             "bar 16384/40000",            "bar 32768/40000", "bar 40000/40000"};
  EXPECT_EQ(progress.lines, expected);
}

TEST_F(PackageCheck, MismatchMissingCopyAndNoDigestEachHaveTheirOutcome) {
  const unsigned char other[MD5Sum::digest_size] = {1};
  file.md5.set(other);
  EXPECT_EQ(thrown(file), APPERR_CORRUPT_PACKAGE);
  EXPECT_EQ(message, "MD5 failure for file:///cache/p-1.tar.xz");

  file.set_cached_path("file:///cache/missing.tar.xz");
  EXPECT_EQ(thrown(file), APPERR_IO_ERROR);
  EXPECT_EQ(message, "IO Error opening file:///cache/missing.tar.xz");

  packagesource unchecked;
  unchecked.set_canonical_name("x86_64/release/p/p-1.tar.xz");
  unchecked.set_cached_path("file:///cache/missing.tar.xz");
  progress.lines.clear();
  EXPECT_EQ(thrown(unchecked), 0);
  EXPECT_TRUE(progress.lines.empty());
}

} // namespace
