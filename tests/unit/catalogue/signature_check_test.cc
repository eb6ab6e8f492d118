// Catalogue signatures: made by gpg (fixtures of the test run) and made here with libgcrypt, the
// order of the key sources, and what "extrakeys" keeps.
#include "catalogue/signature_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/builtin_key.h"
#include "catalogue/mirror_signature.h"
#include "frame/settings_format.h"
#include "io/mount.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"
#include "scripted_boxes.h"
#include "signature_test_support.h"
#include "test_log.h"

namespace {

const std::string kCatalogue = "release: zelvan\narch: x86_64\n\n@ bash\nversion: 5.2-1\n";

std::string note_text(int number, const char *text) {
  return "Internal Error:  gcrypt library error " + std::to_string(number) + " " + text;
}

// Gives a null pointer when the text is not a whole S-expression. The last argument lets libgcrypt
// detect the format, so the helper reads both the readable form and the one-line form of the
// settings.
SexpPtr parse(const std::string &text) {
  gcry_sexp_t sexp = nullptr;
  gcry_sexp_new(&sexp, text.data(), text.size(), 1);
  return SexpPtr(sexp);
}

std::string line_of(const std::string &key_text) { return key_line(parse(key_text).get()); }

// Changes the lowest bit of one octet and keeps the length. at() throws for a position past the
// end, so a wrong offset cannot go unnoticed.
std::string flipped(std::string bytes, size_t at) {
  bytes.at(at) ^= 0x01;
  return bytes;
}

// The tests run checks and then look at what they leave behind: the boxes shown, the log and the
// remembered keys in run. A CatalogueVerifier stands for one process, as it takes the remembered
// keys only once, and a KeyRun for the settings of one run. A test of a later run therefore needs
// both new_run() and a new verifier.
class SignatureCheck : public ::testing::Test {
protected:
  bool check(const std::string &data, const std::string &signature, const KeyOptions &options = {}) {
    return check_with(verifier, data, signature, options);
  }
  // New streams are made for each call because verifying reads them; the same strings can then be
  // checked again from the start.
  bool check_with(CatalogueVerifier &with, const std::string &data, const std::string &signature,
                  const KeyOptions &options) {
    std::unique_ptr<io_stream> catalogue = memory_stream(data), sig = memory_stream(signature);
    return with.verify(*catalogue, *sig, options);
  }
  std::vector<std::string> notes() const {
    std::vector<std::string> texts;
    for (const ShownBox &box : boxes.shown())
      texts.push_back(box.text);
    return texts;
  }
  // A new run: the previous one's extra keys go first, as only one list exists at a time.
  void new_run(const std::vector<std::string> &remembered) {
    run.reset();
    run = std::make_unique<KeyRun>(remembered);
  }
  static KeyOptions sexpr(const std::string &key) {
    KeyOptions options;
    options.sexpr_keys = {key};
    return options;
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
  std::unique_ptr<KeyRun> run = std::make_unique<KeyRun>();
  RetrievalDisplay display{nullptr};
  CatalogueVerifier verifier{public_key_fetch(ConnectionSettings{}, display)};
};

// Must stand directly in the body of a test: GTEST_SKIP() returns from the function it is in, so
// within a helper it would let the test go on.
#define NEED_GPG()                                                                                                     \
  if (gpg_fixture_dir().empty())                                                                                      \
  GTEST_SKIP() << "no gpg fixtures (the Windows tests get them from CTest)"

// The octets of the first number (DSA's and EdDSA's r, RSA's s) in a signature file of gpg's (an
// old-format header with a length of one or two octets).
size_t offset_in_r(const std::string &file) {
  // The low two bits of an old-format header octet give the size of the length field: 0x88 means
  // one octet, so the body starts at 2; 0x89 means two, so it starts at 3.
  const size_t body = 1 + (size_t(1) << (file[0] & 3));
  // In a version 4 signature the version, type, key algorithm and digest algorithm take the first
  // four octets of the body, and the length of the hashed area the next two, high octet first. The
  // casts keep an octet of 0x80 or more from turning negative.
  const size_t hashed = (static_cast<unsigned char>(file[body + 4]) << 8) | static_cast<unsigned char>(file[body + 5]);
  const size_t unhashed_at = body + 6 + hashed;
  const size_t unhashed = (static_cast<unsigned char>(file[unhashed_at]) << 8) |
                          static_cast<unsigned char>(file[unhashed_at + 1]);
  // After the unhashed area come two octets of the digest and the two-octet bit count of the first
  // number; five more land inside the number, so the packet stays well formed. With a body at 2, 6
  // hashed octets and no unhashed ones, unhashed_at is 14 and the result 25.
  return unhashed_at + 2 + unhashed + 2 + 2 + 5;
}

TEST_F(SignatureCheck, GpgSignaturesOfEveryKeyAndDigestSizeVerifyAndFlippedBytesDoNot) {
  NEED_GPG();
  const std::string catalogue = gpg_fixture("setup.ini");
  // Each signature with its key and another key of the same type.
  struct Case {
    const char *signature, *key, *other_key;
  } cases[] = {
      {"dsa1024-sha1.sig", "dsa1024.pub", "dsa2048.pub"},
      // The digests longer than q are cut to q's 160 or 256 bits.
      {"dsa1024-sha256.sig", "dsa1024.pub", "dsa2048.pub"},
      {"dsa2048-sha256.sig", "dsa2048.pub", "dsa1024.pub"},
      {"dsa2048-sha512.sig", "dsa2048.pub", "dsa1024.pub"},
      {"rsa2048-sha256.sig", "rsa2048.pub", "rsa3072.pub"},
      {"rsa2048-sha512.sig", "rsa2048.pub", "rsa4096.pub"},
      {"rsa3072-sha256.sig", "rsa3072.pub", "rsa2048.pub"},
      {"rsa3072-sha512.sig", "rsa3072.pub", "rsa4096.pub"},
      {"rsa4096-sha256.sig", "rsa4096.pub", "rsa2048.pub"},
      {"rsa4096-sha512.sig", "rsa4096.pub", "rsa3072.pub"},
      {"ed25519-sha256.sig", "ed25519.pub", "ed25519b.pub"},
      {"ed25519-sha512.sig", "ed25519.pub", "ed25519b.pub"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.signature);
    const std::string signature = gpg_fixture(c.signature);
    KeyOptions by_url;
    by_url.key_urls = {gpg_fixture_url(c.key)};
    EXPECT_TRUE(check(catalogue, signature, by_url));
    EXPECT_TRUE(check(catalogue, signature, sexpr(sexpr_of_key_file(gpg_fixture(c.key)))));

    // Each of the next four checks changes one thing: an octet of the text, its length, the
    // signature's first number or its last octet. The right key is still given, so the refusal has
    // to come from the signature itself.
    EXPECT_FALSE(check(flipped(catalogue, 10), signature, by_url));
    EXPECT_FALSE(check(catalogue + "\n", signature, by_url));
    EXPECT_FALSE(check(catalogue, flipped(signature, offset_in_r(signature)), by_url));
    EXPECT_FALSE(check(catalogue, flipped(signature, signature.size() - 1), by_url)); // in s
    KeyOptions wrong_key;
    wrong_key.key_urls = {gpg_fixture_url(c.other_key)};
    // The same verifier has just accepted the right key, so this also shows that an earlier key is
    // not used again when only another one is given.
    EXPECT_FALSE(check(catalogue, signature, wrong_key));
    EXPECT_FALSE(check(catalogue, signature, sexpr(sexpr_of_key_file(gpg_fixture(c.other_key)))));
  }
  EXPECT_EQ(notes(), std::vector<std::string>{});
}

TEST_F(SignatureCheck, KeysAndSignaturesOfAlgorithmsThatCannotBeUsedAreRefusedByName) {
  NEED_GPG();
  const std::string catalogue = gpg_fixture("setup.ini");
  struct Case {
    const char *what, *signature, *key, *line, *note;
  } cases[] = {
      {"an ECDSA key", "ecdsa-sha256.sig", "ecdsa.pub", "A public key of algorithm ECDSA (19) refused",
       "19 unsupported key alg."},
      // Its signature is refused before any key is looked at.
      {"an ECDSA signature", "ecdsa-sha256.sig", "rsa2048.pub", "A signature of algorithm ECDSA (19) refused",
       "19 unsupported pk alg."},
      {"an RSA key of 1024 bits", "rsa2048-sha256.sig", "rsa1024.pub",
       "A public key of algorithm RSA with 1024 bits refused", "1 unsupported key alg."},
      {"an RSA signature over SHA-1", "rsa2048-sha1.sig", "rsa2048.pub",
       "A signature of algorithm RSA over the digest SHA1 refused", "2 unconvertible hash."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TestLog &case_log = fresh_test_log();
    // A refusal must be named twice: in the log by the algorithm's name and in a box by its
    // number. Boxes add up over the test, so the search for the note starts at this count.
    const size_t before = boxes.shown().size();
    KeyOptions options;
    options.key_urls = {gpg_fixture_url(c.key)};
    EXPECT_FALSE(check(catalogue, gpg_fixture(c.signature), options));
    bool named = false;
    for (const std::string &message : case_log.messages())
      named = named || message.find(c.line) != std::string::npos;
    EXPECT_TRUE(named) << c.line;
    bool noted = false;
    const std::vector<std::string> shown = notes();
    for (size_t n = before; n < shown.size(); ++n)
      noted = noted || shown[n].find(c.note) != std::string::npos;
    EXPECT_TRUE(noted) << c.note;
  }
  // A key given as an S-expression of an algorithm that signs nothing here.
  TestLog &sexpr_log = fresh_test_log();
  EXPECT_FALSE(check(catalogue, gpg_fixture("dsa1024-sha1.sig"),
                     sexpr("(public-key (elg (p #0B#) (g #02#) (y #03#)))")));
  bool named = false;
  for (const std::string &message : sexpr_log.messages())
    named = named || message.find("A key given with -S of algorithm \"elg\" refused") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(SignatureCheck, RsaAndEd25519KeysAreRememberedAndUsedOnTheNextRun) {
  NEED_GPG();
  const std::string catalogue = gpg_fixture("setup.ini");
  for (const char *name : {"rsa3072", "ed25519"}) {
    SCOPED_TRACE(name);
    const std::string signature = gpg_fixture(std::string(name) + "-sha512.sig");
    new_run({});
    KeyOptions given;
    given.key_urls = {gpg_fixture_url(std::string(name) + ".pub")};
    RetrievalDisplay display{nullptr};
    // Separate verifiers stand in for the two runs. The fixture's one would still hold the keys it
    // took in the first round of the loop.
    CatalogueVerifier first_process{public_key_fetch(ConnectionSettings{}, display)};
    EXPECT_TRUE(check_with(first_process, catalogue, signature, given));
    const std::vector<std::string> lines = run->remembered();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], line_of(sexpr_of_key_file(gpg_fixture(std::string(name) + ".pub"))));

    // The settings' line, read back by the next run, verifies with -u.
    const std::string saved = parse_settings(format_settings({{"extrakeys", lines[0]}}))[0].value;
    new_run({saved});
    CatalogueVerifier next_process{public_key_fetch(ConnectionSettings{}, display)};
    KeyOptions untrusted;
    untrusted.use_untrusted = true;
    // No key is given this time, so only the remembered one can make the check pass.
    EXPECT_TRUE(check_with(next_process, catalogue, signature, untrusted));
    EXPECT_EQ(run->remembered(), lines);
  }
  EXPECT_EQ(notes(), std::vector<std::string>{});
}

TEST_F(SignatureCheck, TheKeysOfOneFileAreTakenFromTheLast) {
  NEED_GPG();
  KeyOptions options;
  options.key_urls = {gpg_fixture_url("both.pub")};
  options.keep_untrusted = true;
  // The signature belongs to the key that is remembered second, so the other one was taken first
  // and did not end the search.
  EXPECT_TRUE(check(gpg_fixture("setup.ini"), gpg_fixture("dsa1024-sha1.sig"), options));
  // With -U every key is remembered as it is taken.
  EXPECT_EQ(run->remembered(), (std::vector<std::string>{line_of(sexpr_of_key_file(gpg_fixture("dsa2048.pub"))),
                                                          line_of(sexpr_of_key_file(gpg_fixture("dsa1024.pub")))}));
}

TEST_F(SignatureCheck, EveryAcceptedDigestAndBothPacketVersions) {
  const TestKey &key = test_key_a();
  // In OpenPGP's numbering these are MD5, SHA-1, RIPEMD-160, SHA-256, SHA-384, SHA-512 and
  // SHA-224. Packets of version 3 and 4 add different octets to the hashed text, so each digest is
  // run with both.
  for (int hash : {1, 2, 3, 8, 9, 10, 11}) {
    for (int version : {3, 4}) {
      SignatureShape shape;
      shape.hash_algorithm = hash;
      shape.version = version;
      EXPECT_TRUE(check(kCatalogue, signature_file(key, kCatalogue, shape), sexpr(key.public_text)))
          << "hash " << hash << ", version " << version;
    }
  }
  EXPECT_EQ(notes(), std::vector<std::string>{});
}

TEST_F(SignatureCheck, RsaAndEd25519KeysInTheFormsTheLibraryPrintsVerifyGivenWithS) {
  for (const TestKey *key : {&test_rsa_key(), &test_ed25519_key()}) {
    SCOPED_TRACE(key->public_text);
    // Only SHA-256 (8) and SHA-512 (10) are run here; RSA over SHA-1 is a refused combination with
    // a test of its own.
    for (int hash : {8, 10}) {
      SignatureShape shape;
      shape.public_key_algorithm = key->algorithm;
      shape.hash_algorithm = hash;
      const std::string signature = signature_file(*key, kCatalogue, shape);
      EXPECT_TRUE(check(kCatalogue, signature, sexpr(key->public_text))) << "hash " << hash;
      EXPECT_FALSE(check(flipped(kCatalogue, 3), signature, sexpr(key->public_text))) << "hash " << hash;
      // The same key printed in the settings' one-line form.
      EXPECT_TRUE(check(kCatalogue, signature, sexpr(line_of(key->public_text)))) << "hash " << hash;
    }
  }
  EXPECT_EQ(notes(), std::vector<std::string>{});
}

TEST_F(SignatureCheck, SignaturePacketsThatAreRefused) {
  const TestKey &key = test_key_a();
  const std::string good_body = signature_body(key, kCatalogue);
  const std::string good = packet(2, good_body);
  // Signs the right text with the right key, so the refusal comes from what change sets. The
  // lambdas passed in capture nothing, which lets them convert to a function pointer.
  auto shaped = [&](void (*change)(SignatureShape &)) {
    SignatureShape shape;
    change(shape);
    return signature_file(key, kCatalogue, shape);
  };
  // A hashed area that claims more than the packet holds.
  std::string overlong = good_body;
  // Octets 4 and 5 of the body hold the length of the hashed area. With 0x7F in the high one it is
  // at least 0x7F00, or 32512. The low octet stays as it was, which is why the expected note puts
  // it back in.
  overlong[4] = '\x7F';
  // The damaged headers work as follows. 0xC2 starts a new-format signature packet and 0xE5 is a
  // partial length; 0x8B is an old-format signature header of length type 3, which states no
  // length. The letter x is 0x78 and lacks the top bit that packet headers have, so its note says
  // 120. The truncated packet still states its full length, so its note gives good_body.size() and
  // not what is left.
  struct Case {
    const char *what;
    std::string file;
    std::string note; // empty for none
  } cases[] = {
      {"version 3, hashed material of 4", shaped([](SignatureShape &s) { s.version = 3;
                                                  s.v3_hashed_length = 4; }),
       note_text(4, "wrong hashed material size.")},
      {"version 3, text signature", shaped([](SignatureShape &s) { s.version = 3;
                                                  s.type = 1; }),
       note_text(1, "unsupported sig type.")},
      {"version 4, text signature", shaped([](SignatureShape &s) { s.type = 1; }), note_text(1, "unsupported sig type.")},
      {"version 5", shaped([](SignatureShape &s) { s.version = 5; }), note_text(5, "unsupported sig version.")},
      {"ECDSA", shaped([](SignatureShape &s) { s.public_key_algorithm = 19; }), note_text(19, "unsupported pk alg.")},
      // Taken for RSA's one number, which no DSA key checks.
      {"RSA", shaped([](SignatureShape &s) { s.public_key_algorithm = 1; s.hash_algorithm = 8; }), ""},
      {"hash 7", shaped([](SignatureShape &s) { s.hash_algorithm = 7; }), note_text(7, "unconvertible hash.")},
      {"a broken hashed subpacket", shaped([](SignatureShape &s) { s.hashed_subpackets = std::string(1, '\0'); }),
       note_text(-1, "invalid packet")},
      {"a hashed area past the packet", packet(2, overlong), note_text(0x7F00 | (good_body[5] & 0xFF), "malformed packet")},
      {"s cut short inside the packet", packet(2, good_body.substr(0, good_body.size() - 1)),
       note_text(-1, "unpacking mpi.")},
      {"truncated packet", good.substr(0, good.size() - 5),
       note_text(static_cast<int>(good_body.size()), "malformed packet")},
      {"partial body length", "\xC2\xE5" + good_body, note_text(-2, "invalid packet")},
      {"old length type 3", "\x8B" + good_body, note_text(0x8B, "illegal old tag.")},
      {"leading garbage", "xyz" + good, note_text('x', "illegal tag.")},
      {"no signature packet", packet(13, "user"), ""},
      {"wrong key", signature_file(test_key_b(), kCatalogue), ""},
      {"empty", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Boxes of earlier cases are still in the list; the comparison below takes those after this
    // count, and as whole lists, so a second box for one packet would fail too.
    const size_t before = boxes.shown().size();
    EXPECT_FALSE(check(kCatalogue, c.file, sexpr(key.public_text)));
    const std::vector<std::string> shown = notes();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
              c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
  // Only the first signature packet counts; packets before it are passed over, garbage after it ignored.
  EXPECT_TRUE(check(kCatalogue, packet(13, "user") + good + "garbage\x8B", sexpr(key.public_text)));
  EXPECT_TRUE(check(kCatalogue, good + signature_file(test_key_b(), kCatalogue), sexpr(key.public_text)));
}

TEST_F(SignatureCheck, KeysNoRealDsaKeyHasAreRefusedBeforeTheLibrarySeesThem) {
  // r = 1, s = 2 over SHA-1, without subpackets.
  const std::string signature = packet(2, std::string("\x04\x00\x11\x02\x00\x00\x00\x00\x00\x00"
                                                       "\x00\x01\x01\x00\x02\x02", 16));
  // One signature serves all the keys; its octets are given with an explicit length of 16 because
  // a string would end at the first zero. In the first key q is 6, which shares the factor 2 with
  // s = 2, so s has no inverse. The other DSA keys have a q of 7 above a p of 5, a q of 1, or no
  // y, and the rest are not plain DSA keys.
  const char *keys[] = {
      // libgcrypt would end the process: s has no inverse modulo a q that is not prime.
      "(public-key (dsa (p #0B#) (q #06#) (g #02#) (y #03#)))",
      "(public-key (dsa (p #05#) (q #07#) (g #02#) (y #03#)))", // q above p
      "(public-key (dsa (p #0B#) (q #01#) (g #02#) (y #03#)))",
      "(public-key (dsa (p #0B#) (q #05#) (g #02#)))",
      "(public-key (rsa (n #0B#) (e #03#)))",
      // DSA's parameters under another algorithm's name, where libgcrypt looks for a curve.
      "(public-key sm2 (dsa (p #0B#) (q #05#) (g #02#) (y #03#)))",
      "(public-key (ecdsa (p #0B#) (q #05#) (g #02#) (y #03#)))",
      "(public-key (sm2 (p #0B#) (q #05#) (g #02#) (y #03#)))",
  };
  for (const char *key : keys)
    EXPECT_FALSE(check(kCatalogue, signature, sexpr(key))) << key;
}

// The signature is a good one of the matching type, so the refusal has to come from the point, its
// prefix or its curve. In the fourth key the octets after the prefix, lowest first, make 2^255 -
// 19, which is p itself.
TEST_F(SignatureCheck, Ed25519PointsTheLibraryCannotTakeAreRefusedBeforeItSeesThem) {
  NEED_GPG();
  // libgcrypt would end the process on the first three: a point off the curve, one with a small
  // y and one with a small x; the fourth is y = p, not below it.
  const char *keys[] = {
      "(public-key (ecc (curve Ed25519) (flags eddsa) "
      "(q #40A3F662D46C4A7C9705026B380000000000000000000000000000000000000000#)))",
      "(public-key (ecc (curve Ed25519) (flags eddsa) "
      "(q #40A3F662D46C4A7C9705026B3800750000000A0000000000000000000000000000#)))",
      "(public-key (ecc (curve Ed25519) (flags eddsa) "
      "(q #403126711E11EF574692935381D2CD2BBAB5DD113C4010F91FD7C4DD7B12BF431A#)))",
      "(public-key (ecc (curve Ed25519) (flags eddsa) "
      "(q #40EDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7F#)))",
      // A prefix other than the native form's, and another curve.
      "(public-key (ecc (curve Ed25519) (flags eddsa) "
      "(q #41A3F63251C24592515FC2BE1E237531179F8EE54CCD4C82DB030174F0156E3F11#)))",
      "(public-key (ecc (curve Ed448) (flags eddsa) "
      "(q #40A3F63251C24592515FC2BE1E237531179F8EE54CCD4C82DB030174F0156E3F11#)))",
  };
  for (const char *key : keys)
    EXPECT_FALSE(check(gpg_fixture("setup.ini"), gpg_fixture("ed25519-sha512.sig"), sexpr(key))) << key;
}

TEST_F(SignatureCheck, PublicKeyFilesGiveTheirDsaKeysAndSkipTheRest) {
  const TestKey &key = test_key_a();
  const std::string other = test_key_b().packet();
  // Changes one octet of a good packet and keeps its length, so the reader gets as far as the
  // field under test.
  auto with_byte = [&](size_t at, char value) {
    std::string changed = other;
    changed[at] = value;
    return changed;
  };
  // Old-format header of three octets: the version is at 3, the creation time at 4, the algorithm at 8.
  struct Case {
    // A creation time of FF FF FF FF counts as missing. The packet cut inside y has a body of size
    // - 10 octets where the full one has size - 3, so seven are gone. It gets a new header to
    // match, which leaves the packet whole and its last number short.
    const char *what;
    std::string first_packet;
    std::string note;
  } cases[] = {
      {"version 3", with_byte(3, 3), note_text(3, "unsupported key version.")},
      {"no creation time", std::string(other).replace(4, 4, "\xFF\xFF\xFF\xFF"), note_text(-1, "missing creation time.")},
      {"RSA of 1024 bits", with_byte(8, 1), note_text(1, "unsupported key alg.")},
      {"ECDSA", with_byte(8, 19), note_text(19, "unsupported key alg.")},
      {"EdDSA on another curve", with_byte(8, 22), note_text(22, "unsupported key alg.")},
      {"cut inside y", packet(6, other.substr(3, other.size() - 10), true), ""},
      {"a user ID", packet(13, "someone"), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = boxes.shown().size();
    KeyOptions options;
    options.key_urls = {scratch_file_url("keys.pub", c.first_packet + key.packet())};
    // The good key comes second in the file, so this succeeds only if the packet before it is
    // passed over.
    EXPECT_TRUE(check(kCatalogue, signature_file(key, kCatalogue), options));
    const std::vector<std::string> shown = notes();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
              c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

TEST_F(SignatureCheck, TheBuiltInKeyVerifiesWhateverTheOptionsAndIsNotRemembered) {
  const TestKey &builtin = test_key_a();
  RetrievalDisplay display{nullptr};
  // The second argument is the text of the built-in key, which lets a test key play that part.
  CatalogueVerifier with_key(public_key_fetch(ConnectionSettings{}, display), builtin.public_text);
  KeyOptions plain, untrusted, keep = sexpr(test_key_b().public_text);
  untrusted.use_untrusted = true;
  keep.keep_untrusted = true;
  for (const KeyOptions &options : {plain, untrusted, keep}) {
    EXPECT_TRUE(check_with(with_key, kCatalogue, signature_file(builtin, kCatalogue), options));
    // Checked with plain and not with options, because in the last round options gives
    // test_key_b() itself and its signature would verify. By then that key has also been
    // remembered, which makes no difference without -u.
    EXPECT_FALSE(check_with(with_key, kCatalogue, signature_file(test_key_b(), kCatalogue), plain));
  }
  // -U remembers every command-line key, but never the built-in one.
  EXPECT_EQ(run->remembered(), std::vector<std::string>{line_of(test_key_b().public_text)});

  // Unbalanced text leaves no built-in key to check with: the result is false and one box tells
  // why.
  CatalogueVerifier broken(public_key_fetch(ConnectionSettings{}, display), "(public-key (dsa");
  EXPECT_FALSE(check_with(broken, kCatalogue, signature_file(builtin, kCatalogue), plain));
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_NE(notes()[0].find(" while creating pubkey s-expr."), std::string::npos);
}

TEST_F(SignatureCheck, ACommandLineKeyThatVerifiesIsRememberedOnce) {
  const TestKey &key = test_key_a();
  KeyOptions options;
  // The first text is cut off. It is skipped with a box on each of the two checks, hence two
  // notes, and the key after it is still tried.
  options.sexpr_keys = {"(public-key (dsa (p", key.public_text};
  EXPECT_TRUE(check(kCatalogue, signature_file(key, kCatalogue), options));
  EXPECT_TRUE(check(kCatalogue, signature_file(key, kCatalogue), options));
  EXPECT_EQ(run->remembered(), std::vector<std::string>{line_of(key.public_text)});
  ASSERT_EQ(notes().size(), 2u);
  EXPECT_NE(notes()[0].find(" invalid command-line pubkey s-expr."), std::string::npos);
  // Nothing is remembered for a signature no key verifies.
  EXPECT_FALSE(check(kCatalogue, signature_file(test_key_b(), kCatalogue), sexpr(key.public_text)));
  EXPECT_EQ(run->remembered().size(), 1u);
}

TEST_F(SignatureCheck, RememberedKeysOnTheNextRun) {
  const std::string a = line_of(test_key_a().public_text), b = line_of(test_key_b().public_text);
  const std::string by_a = signature_file(test_key_a(), kCatalogue);
  // Under -u alone b, which is tried without success, is dropped and a stays. -U keeps both, and
  // by itself it also lets remembered keys be used, as the third case verifies without -u.
  struct Case {
    const char *what;
    bool use, keep;
    bool verifies;
    std::vector<std::string> kept;
  } cases[] = {
      // Kept but not used; a line that does not parse is dropped.
      {"no option", false, false, false, {b, a}},
      {"-u: only the key that verifies stays", true, false, true, {a}},
      {"-U: every key stays", false, true, true, {b, a}},
      {"-u and -U", true, true, true, {b, a}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    new_run({b, a, "(not a key"});
    RetrievalDisplay display{nullptr};
    // A verifier takes the remembered keys only once, so each case needs a new one to read its
    // list. The broken line in that list shows no box, unlike a broken key given with -S.
    CatalogueVerifier fresh_process{public_key_fetch(ConnectionSettings{}, display)};
    KeyOptions options;
    options.use_untrusted = c.use;
    options.keep_untrusted = c.keep;
    EXPECT_EQ(check_with(fresh_process, kCatalogue, by_a, options), c.verifies);
    EXPECT_EQ(run->remembered(), c.kept);
  }
  EXPECT_EQ(notes(), std::vector<std::string>{});
}

TEST_F(SignatureCheck, KeysRememberedForAnotherRootAreNeverUsed) {
  const std::string b = line_of(test_key_b().public_text);
  const std::string root = get_root_dir();
  new_run({b});
  // The run was started under the first root, so its list belongs to that one; the root changes
  // before the first check takes the keys.
  read_mounts("C:\\Another root");
  KeyOptions options;
  options.use_untrusted = true;
  RetrievalDisplay display{nullptr};
  CatalogueVerifier fresh_process{public_key_fetch(ConnectionSettings{}, display)};
  EXPECT_FALSE(check_with(fresh_process, kCatalogue, signature_file(test_key_b(), kCatalogue), options));
  // Put back for the tests that follow in this process. The EXPECT above does not leave the test
  // when it fails, so this line is reached either way.
  read_mounts(root);
  const std::vector<std::string> lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Not using the 1 remembered key(s): they were remembered for " + root + ", not for C:\\Another root"),
            lines.end());
  EXPECT_TRUE(run->remembered().empty());
}

TEST_F(SignatureCheck, RememberedKeysAreTakenOncePerProcess) {
  const std::string b = line_of(test_key_b().public_text);
  KeyOptions options;
  options.use_untrusted = true;
  new_run({b});
  EXPECT_TRUE(check(kCatalogue, signature_file(test_key_b(), kCatalogue), options));
  EXPECT_EQ(run->remembered(), std::vector<std::string>{b});
  // A later check of the same process neither reads nor rewrites the setting again.
  new_run({line_of(test_key_a().public_text)});
  // The list now holds only the key of test_key_a(), but the verifier took its keys in the first
  // check and still has b alone. So this signature fails and the next one verifies.
  EXPECT_FALSE(check(kCatalogue, signature_file(test_key_a(), kCatalogue), options));
  EXPECT_TRUE(check(kCatalogue, signature_file(test_key_b(), kCatalogue), options));
  // The new list is left as it was, and b joins it because it has just verified again.
  EXPECT_EQ(run->remembered(), (std::vector<std::string>{line_of(test_key_a().public_text), b}));
}

TEST_F(SignatureCheck, KeepingEveryKeyShowsTheOrderOfTheSources) {
  const TestKey &a = test_key_a(), &b = test_key_b();
  const std::string remembered = "(public-key (dsa (p |AQ==|) (q |Aw==|) (g |Ag==|) (y |BA==|)))";
  new_run({remembered});
  KeyOptions options = sexpr(b.public_text);
  // test_key_b() is given twice, with -S and in this file, yet is remembered once. The key from
  // the settings stays first, and a, which only the file gives, comes last.
  options.key_urls = {scratch_file_url("ab.pub", a.packet() + b.packet())};
  options.keep_untrusted = true;
  EXPECT_TRUE(check(kCatalogue, signature_file(a, kCatalogue), options));
  EXPECT_EQ(run->remembered(), (std::vector<std::string>{remembered, line_of(b.public_text), line_of(a.public_text)}));
}

TEST_F(SignatureCheck, RememberedKeysAreOneLineThatTheSettingsFileKeeps) {
  const std::string line = line_of(test_key_a().public_text);
  // The readable form of libgcrypt puts numbers between # signs and may spread over several lines.
  // A remembered key has to do without both, as the setting can hold several keys with a line
  // break between them.
  EXPECT_EQ(line.find_first_of("#\n\r\t"), std::string::npos) << line;
  EXPECT_EQ(line.compare(0, 20, "(public-key (dsa (p "), 0) << line;
  // The same key again, in canonical form.
  SexpPtr original = parse(test_key_a().public_text), again = parse(line);
  ASSERT_TRUE(again);
  char first[2048], second[2048];
  // The two texts differ, so they are compared in canonical form, where equal S-expressions give
  // equal octets. That form holds raw octets that may be zero, which is why the strings below are
  // built with the length.
  const size_t length = gcry_sexp_sprint(original.get(), GCRYSEXP_FMT_CANON, first, sizeof first);
  ASSERT_EQ(gcry_sexp_sprint(again.get(), GCRYSEXP_FMT_CANON, second, sizeof second), length);
  EXPECT_EQ(std::string(first, length), std::string(second, length));
  const std::vector<SettingsEntry> saved = parse_settings(format_settings({{"extrakeys", line + "\n" + line}}));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].value, line + "\n" + line);
}

TEST_F(SignatureCheck, TheBuiltInKeyIsADsaKeyOfTheExpectedSize) {
  const std::string text(builtin_key_text(), builtin_key_length());
  EXPECT_EQ(text.size(), 858u);
  SexpPtr key = parse(text);
  ASSERT_TRUE(key);
  // The p of 1024 bits fills 128 octets with its top bit set, so a zero octet stands in front to
  // keep it from reading as negative: 129 in all. In the same way a q of 160 bits takes 21 octets.
  // g and y have no such octet here.
  struct Parameter {
    const char *name;
    size_t octets;
  } parameters[] = {{"p", 129}, {"q", 21}, {"g", 128}, {"y", 128}};
  for (const Parameter &parameter : parameters) {
    SexpPtr found(gcry_sexp_find_token(key.get(), parameter.name, 0));
    ASSERT_TRUE(found) << parameter.name;
    size_t length = 0;
    // Element 0 of the list is the parameter's name and element 1 its number.
    EXPECT_NE(gcry_sexp_nth_data(found.get(), 1, &length), nullptr);
    EXPECT_EQ(length, parameter.octets) << parameter.name;
  }
  EXPECT_EQ(gcry_pk_get_nbits(key.get()), 1024u);
}

TEST_F(SignatureCheck, TheProgramsCheckWithNoKeyGivenTakesOnlyTheBuiltInOne) {
  // No key is given here, so a catalogue signed by any key but the built-in one fails.
  std::unique_ptr<io_stream> catalogue = memory_stream(kCatalogue),
                             signature = memory_stream(signature_file(test_key_a(), kCatalogue));
  RetrievalDisplay display{nullptr};
  // This calls the free function, not a verifier made with a test key, so the program's own
  // built-in key is the one tried. The refusal is an ordinary mismatch and shows no box.
  EXPECT_FALSE(verify_catalogue_signature(*catalogue, *signature, KeyOptions{}, ConnectionSettings{}, display));
  EXPECT_TRUE(run->remembered().empty());
  EXPECT_EQ(notes(), std::vector<std::string>{});
}

} // namespace
