// Reading a detached signature packet over catalogue bytes, and the keys of a public-key file,
// into what libgcrypt checks: DSA, RSA (2048 to 4096 bits) and EdDSA on Ed25519.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/openpgp_packets.h"

class io_stream;

// One verification while the signature packet is read.
struct SignatureContext {
  explicit SignatureContext(io_stream &catalogue_data) : catalogue(catalogue_data) {}
  io_stream &catalogue;
  DigestPtr digest;
  // DSA's and EdDSA's two numbers; RSA's one is s.
  MpiPtr r, s;
  int signature_type = -1;
  int public_key_algorithm = -1;
  int hash_algorithm = -1;
  int library_hash_algorithm = 0;
  // A signature packet was read completely and its hashed data fed into the digest.
  bool parsed = false;
};

// The libgcrypt digest of an OpenPGP hash algorithm, or 0 for one that is not accepted.
int library_hash_algorithm(int openpgp_algorithm);

// The handler of walk_packets over a signature file: examines the first signature packet only.
int signature_packet_handler(SignatureContext &context, int tag, PacketBody &body);

// Walks a whole signature file into the context.
void read_signature(io_stream &signature, SignatureContext &context);

// The DSA, RSA and Ed25519 public keys of an OpenPGP public-key file, in the order of the file;
// others are noted, with a line naming their algorithm, or skipped.
std::vector<SexpPtr> read_public_keys(io_stream &file);

// A key in libgcrypt's S-expression form whose algorithm can check signatures here: DSA, RSA of
// 2048 to 4096 bits, or EdDSA on Ed25519.
bool usable_key_algorithm(gcry_sexp_t key);
// The algorithm's name as the S-expression gives it ("dsa", "rsa", "ecc"), in lower case.
std::string key_algorithm(gcry_sexp_t key);

// Checks a parsed context against keys, in order: the index of the first that verifies, or -1.
// Only keys of the signature's algorithm take part. The digest is truncated to each DSA key's q
// as DSA asks; internal errors are noted and give -1.
int first_verifying_key(SignatureContext &context, const std::vector<gcry_sexp_t> &keys);
