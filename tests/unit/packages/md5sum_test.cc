/*
 * Checks MD5Sum against known digests and checks the order of calls it demands. A sum is started
 * with begin, fed with append and closed with finish, after which it is in the Set state and can
 * be printed or compared; set reaches that state directly from a finished digest. Calls made in
 * the wrong state must throw logic errors with fixed texts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "packages/md5sum.h"

namespace {

// Runs one whole computation over the text. The length is passed separately, so empty text is
// valid and gives the digest of no input.
std::string md5_of(const std::string &text) {
  MD5Sum sum;
  EXPECT_EQ(sum.begin(), 0u);
  sum.append(reinterpret_cast<const unsigned char *>(text.data()), text.size());
  sum.finish();
  return sum.text();
}

// Returns the message of the logic_error that f throws, or "no exception" if it returns normally.
// Exceptions of other types pass through and fail the test.
template <typename F> std::string logic_error_of(F f) {
  try {
    f();
  } catch (const std::logic_error &e) {
    return e.what();
  }
  return "no exception";
}

} // namespace

TEST(MD5Sum, ComputesKnownDigests) {
  EXPECT_EQ(md5_of(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(md5_of("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5_of(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5Sum, PiecesGiveTheDigestOfTheWhole) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  MD5Sum sum;
  sum.begin();
  for (char c : text)
    sum.append(reinterpret_cast<const unsigned char *>(&c), 1);
  // A copy taken half way goes on independently.
  MD5Sum copy(sum);
  // Finishing the original first shows that the copy has its own state: it can still take the "."
  // and reach the digest of the longer text.
  sum.finish();
  EXPECT_EQ(sum.state(), MD5Sum::Set);
  EXPECT_EQ(sum.text(), "9e107d9d372bb6826bd81d3542a419d6");
  copy.append(reinterpret_cast<const unsigned char *>("."), 1);
  copy.finish();
  EXPECT_EQ(copy.text(), "e4d909c290d0fb1ca068ffaddf22cbd0");
  // begin may start again on a Set checksum.
  sum.begin();
  EXPECT_EQ(sum.state(), MD5Sum::Accumulating);
  sum.finish();
  EXPECT_EQ(sum.text(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Sum, SetDigestsCompareAndPrint) {
  // The bytes not listed are zero, so the text is "ab05", then 26 zeros, then "f0". The byte 0x05
  // must keep its leading zero, or the text would be shorter than 32 digits.
  unsigned char digest[MD5Sum::digest_size] = {0xab, 0x05};
  digest[15] = 0xf0;
  MD5Sum given;
  given.set(digest);
  EXPECT_EQ(given.state(), MD5Sum::Set);
  EXPECT_EQ(given.text(), "ab0500000000000000000000000000f0");
  EXPECT_EQ(given.text().substr(2, 2), "05");
  MD5Sum same, other;
  same.set(digest);
  // The same array is changed and used again, so the comparisons below come out right only if set
  // copies the bytes instead of keeping the pointer.
  digest[15] = 0xf1;
  other.set(digest);
  EXPECT_TRUE(given == same);
  EXPECT_FALSE(given == other);
  EXPECT_TRUE(given != other);
}

TEST(MD5Sum, MisuseThrowsLogicErrors) {
  // These three objects cover the states: never begun, Set, and later Accumulating. Comparison is
  // tried with the unset operand on either side, since both operands must be checked.
  MD5Sum empty, set, computed;
  unsigned char digest[MD5Sum::digest_size] = {};
  set.set(digest);
  const unsigned char byte = 0;
  EXPECT_EQ(logic_error_of([&] { empty.append(&byte, 1); }),
            "MD5Sum::append() called on an object not in the 'Accumulating' state");
  EXPECT_EQ(logic_error_of([&] { set.finish(); }),
            "MD5Sum::finish() called on an object not in the 'Accumulating' state");
  const std::string comparison = "MD5Sum comparison attempted on operands not in the 'Set' state";
  EXPECT_EQ(logic_error_of([&] { (void)(set == empty); }), comparison);
  EXPECT_EQ(logic_error_of([&] { (void)(empty == set); }), comparison);
  computed.begin();
  EXPECT_EQ(logic_error_of([&] { (void)(computed == set); }), comparison);
  // set drops a computation in progress.
  computed.set(digest);
  EXPECT_EQ(logic_error_of([&] { computed.append(&byte, 1); }),
            "MD5Sum::append() called on an object not in the 'Accumulating' state");
  EXPECT_TRUE(computed == set);
}
