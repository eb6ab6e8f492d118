// Shared pieces of the signature tests: gpg-made fixtures, keys and signatures made in the test
// with libgcrypt, OpenPGP packets built by hand, and a settings store for "extrakeys".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/signature_handles.h"
#include "frame/settings.h"
#include "frame/settings_extra_keys.h"
#include "io/io_stream.h"

// The directory of the gpg-made fixtures (make_signature_fixtures.sh), made by CTest or, natively,
// on first use; empty when there is none (the Windows tests outside CTest cannot run gpg).
const std::string &gpg_fixture_dir();
// The bytes of a fixture file; the test fails when it cannot be read.
std::string gpg_fixture(const std::string &name);
// A "file://" URL of the fixture file as the program's transports take it.
std::string gpg_fixture_url(const std::string &name);
// Writes bytes to a scratch file of the test program and returns its "file://" URL.
std::string scratch_file_url(const std::string &name, const std::string &bytes);

std::unique_ptr<io_stream> memory_stream(const std::string &bytes);

// The libgcrypt S-expression text of the first DSA, RSA or EdDSA key of an OpenPGP key file, read
// by a parser of the test's own.
std::string sexpr_of_key_file(const std::string &file);

// A key made with libgcrypt (DSA with a 1024-bit p and 160-bit q unless said otherwise), and
// OpenPGP data that uses it.
struct TestKey {
  std::string public_text; // the public key's S-expression, as the library prints it
  int algorithm = 17;      // OpenPGP's number: 17 DSA, 1 RSA, 22 EdDSA
  SexpPtr secret;
  // The version 4 public-key packet.
  std::string packet() const;
};
// Two keys made once per test program.
const TestKey &test_key_a();
const TestKey &test_key_b();
// RSA of 2048 bits and Ed25519, for signatures only (they have no packet()).
const TestKey &test_rsa_key();
const TestKey &test_ed25519_key();

// An OpenPGP packet with a new-format header (or an old-format one with a two-octet length).
std::string packet(int tag, const std::string &body, bool old_format = false);
std::string be(uint64_t value, int octets);

// The parts of a signature packet a test may change before it is signed.
struct SignatureShape {
  int version = 4;
  int type = 0;
  int public_key_algorithm = 17;
  int hash_algorithm = 2; // OpenPGP number; 8 is SHA-256
  std::string hashed_subpackets = be(5, 1) + be(2, 1) + be(1700000000, 4); // creation time
  std::string unhashed_subpackets = be(9, 1) + be(16, 1) + std::string(8, '\x11'); // issuer
  int v3_hashed_length = 5;
};
// The body of a signature packet made with key over data (shape's public-key algorithm is written
// as it is, so a test gives the key's); the hash is taken with the library's
// digest of shape.hash_algorithm (SHA-1 when the number is not one it knows, so that a refused
// number still comes in a well-formed packet).
std::string signature_body(const TestKey &key, const std::string &data, const SignatureShape &shape = {});
std::string signature_file(const TestKey &key, const std::string &data, const SignatureShape &shape = {});

// One run of the program as far as "extrakeys" goes: a settings store and its extra keys,
// holding the given remembered lines at the start.
class KeyRun {
public:
  explicit KeyRun(const std::vector<std::string> &remembered = {});
  ~KeyRun();
  std::vector<std::string> remembered() const;

private:
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<ExtraKeys> keys_;
};

