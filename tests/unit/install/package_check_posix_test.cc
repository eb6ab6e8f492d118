#include "install/package_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <gcrypt.h>

#include "frame/exception.h"
#include "frame/text.h"
#include "md5_collision.h"
#include "memory_provider.h"
#include "packages/gcrypt_init.h"
#include "packages/package_source.h"
#include "recording_progress.h"
#include "test_log.h"

namespace {

std::string hex(const std::string &octets) { return hex_text(octets.data(), octets.size()); }

class PackageCheck : public ::testing::Test {
protected:
  void SetUp() override {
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
  TestLog &log = fresh_test_log();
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

TEST_F(PackageCheck, ACopyTheDownloadCheckedIsNotReadAgainButANewCopyIs) {
  file.md5 = right;
  file.set_cached_copy_checked();
  // Any read would fail: a pass shows that none was made.
  memory().read_limit = 0;
  EXPECT_EQ(thrown(file), 0);
  const std::vector<std::string> shown = {"action Checking MD5 for p-1", "label Progress:", "bar 0/100", "bar 100/100"};
  EXPECT_EQ(progress.lines, shown);
  const std::vector<std::string> logged = log.messages();
  EXPECT_EQ(std::vector<std::string>(logged.end() - 2, logged.end()),
            (std::vector<std::string>{"Checking MD5 for file:///cache/p-1.tar.xz",
                                      "MD5 verified OK: file:///cache/p-1.tar.xz " + right.text()}));

  // A copy that vanished since is still missed; one put in its place is read.
  memory().files.erase("/cache/p-1.tar.xz");
  EXPECT_EQ(thrown(file), APPERR_IO_ERROR);
  EXPECT_EQ(message, "IO Error opening file:///cache/p-1.tar.xz");
  memory().files["/cache/p-1.tar.xz"] = std::string(40000, 'x');
  file.set_cached_path("file:///cache/p-1.tar.xz");
  EXPECT_FALSE(file.cached_copy_checked());
  EXPECT_EQ(thrown(file), APPERR_IO_ERROR);
  EXPECT_EQ(message, "IO Error reading file:///cache/p-1.tar.xz");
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

TEST_F(PackageCheck, EveryDigestTheCatalogueGivesMustMatchAndTheFailedOneIsNamed) {
  // The copy is one of two different archives of the same MD5; the catalogue's SHA-512 is the other's.
  const std::string forged = md5_collision_block(false), genuine = md5_collision_block(true);
  memory().files["/cache/p-1.tar.xz"] = forged;
  initialise_gcrypt();
  auto digest = [](int algorithm, const std::string &bytes) {
    std::string octets(gcry_md_get_algo_dlen(algorithm), '\0');
    gcry_md_hash_buffer(algorithm, &octets[0], bytes.data(), bytes.size());
    return octets;
  };
  file.md5.set(reinterpret_cast<const unsigned char *>(digest(GCRY_MD_MD5, genuine).data()));
  file.sha512 = digest(GCRY_MD_SHA512, genuine);
  EXPECT_EQ(thrown(file), APPERR_CORRUPT_PACKAGE);
  EXPECT_EQ(message, "SHA-512 failure for file:///cache/p-1.tar.xz");
  EXPECT_EQ(progress.lines.front(), "action Checking MD5 and SHA-512 for p-1");
  const std::vector<std::string> logged = log.messages();
  EXPECT_NE(std::find(logged.begin(), logged.end(),
                      "INVALID PACKAGE: file:///cache/p-1.tar.xz - SHA-512 mismatch: Ini-file: " + hex(file.sha512) +
                          " != On-disk: " + hex(digest(GCRY_MD_SHA512, forged))),
            logged.end());

  // The genuine copy passes both; a SHA-256 alone is checked as well.
  memory().files["/cache/p-1.tar.xz"] = genuine;
  EXPECT_EQ(thrown(file), 0);
  packagesource strong_only;
  strong_only.set_canonical_name("x86_64/release/p/p-1.tar.xz");
  strong_only.set_cached_path("file:///cache/p-1.tar.xz");
  strong_only.sha256 = digest(GCRY_MD_SHA256, genuine);
  EXPECT_EQ(thrown(strong_only), 0);
  strong_only.sha256 = digest(GCRY_MD_SHA256, forged);
  EXPECT_EQ(thrown(strong_only), APPERR_CORRUPT_PACKAGE);
  EXPECT_EQ(message, "SHA-256 failure for file:///cache/p-1.tar.xz");
}

} // namespace
