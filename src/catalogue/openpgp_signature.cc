#include "catalogue/openpgp_signature.h"

#include <cstring>
#include <string>
#include <utility>

#include "frame/log.h"
#include "frame/text.h"
#include "io/io_stream.h"

namespace {

const int kSignatureTag = 2;
const int kPublicKeyTag = 6;
const int kRsa = 1;
const int kRsaSignOnly = 3;
const int kDsa = 17;
const int kEdDsa = 22;
const int kBinaryDocument = 0;

// RSA keys smaller than this are too weak to trust, larger ones are more than anyone signs with.
const unsigned kSmallestRsa = 2048, kLargestRsa = 4096;
// Ed25519 for EdDSA in OpenPGP: the curve's OID 1.3.6.1.4.1.11591.15.1, and a public point of
// 32 octets after the prefix 0x40 that marks the native form.
const unsigned char kEd25519Oid[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xDA, 0x47, 0x0F, 0x01};
const size_t kEd25519Size = 32;

const char *algorithm_name(int algorithm) {
  switch (algorithm) {
  case 1: return "RSA";
  case 2: return "RSA (encrypt only)";
  case 3: return "RSA (sign only)";
  case 16: return "Elgamal";
  case 17: return "DSA";
  case 18: return "ECDH";
  case 19: return "ECDSA";
  case 20: return "Elgamal (sign and encrypt)";
  case 22: return "EdDSA";
  case 27: return "Ed25519 (OpenPGP v6)";
  case 28: return "Ed448";
  default: return "unknown";
  }
}

// The line that says which algorithm was refused, beside the library note.
void log_refused_algorithm(const char *what, int algorithm) {
  Log(LogLevel::Plain) << what << " of algorithm " << algorithm_name(algorithm) << " (" << algorithm
                       << ") refused: catalogue signatures are checked with DSA, RSA and EdDSA (Ed25519) keys"
                       << end_log;
}

// SHA-1 and the older digests are taken only from DSA keys, which were made when they were usual.
bool strong_hash(int library_algorithm) {
  return library_algorithm == GCRY_MD_SHA224 || library_algorithm == GCRY_MD_SHA256 ||
         library_algorithm == GCRY_MD_SHA384 || library_algorithm == GCRY_MD_SHA512;
}

// Feeds count octets of the stream from its current position; false when fewer were there.
bool hash_stream(gcry_md_hd_t digest, io_stream &in, size_t count) {
  unsigned char block[1024];
  size_t hashed = 0;
  while (hashed < count) {
    const size_t want = count - hashed < sizeof block ? count - hashed : sizeof block;
    const int64_t got = in.read(block, want);
    if (got <= 0)
      break;
    gcry_md_write(digest, block, static_cast<size_t>(got));
    hashed += static_cast<size_t>(got);
    if (static_cast<size_t>(got) < want)
      break;
  }
  return hashed == count;
}

// The catalogue's exact bytes, from its start.
bool hash_catalogue(gcry_md_hd_t digest, io_stream &catalogue) {
  catalogue.seek(0, IO_SEEK_SET);
  const bool whole = hash_stream(digest, catalogue, catalogue.get_size());
  catalogue.seek(0, IO_SEEK_SET);
  return whole;
}

bool hash_range(gcry_md_hd_t digest, PacketBody &body, int64_t from, size_t count) {
  unsigned char block[1024];
  if (!body.seek(from))
    return false;
  for (size_t left = count; left > 0;) {
    const size_t take = left < sizeof block ? left : sizeof block;
    if (!body.read(block, take))
      return false;
    gcry_md_write(digest, block, take);
    left -= take;
  }
  return true;
}

// A subpacket area of the given length at the body's position; the body is left just past it.
// Its contents are not interpreted, but it must lie inside the packet and walk cleanly.
bool skip_subpacket_area(PacketBody &body, int64_t length) {
  if (length < 0 || length > body.remaining()) {
    signature_note(length, "malformed packet");
    return false;
  }
  const int64_t start = body.position();
  if (length > 0 &&
      !walk_subpackets(body.stream(), start, length, [](int, PacketBody &, int64_t) { return 0; }))
    return false;
  return body.seek(start + length);
}

MpiPtr key_part(gcry_sexp_t key, const char *name) {
  SexpPtr part(gcry_sexp_find_token(key, name, 0));
  return MpiPtr(part ? gcry_sexp_nth_mpi(part.get(), 1, GCRYMPI_FMT_USG) : nullptr);
}

// The octets of a key's part, e.g. the curve's name or the point; empty when it has none.
std::string key_data(gcry_sexp_t key, const char *name) {
  SexpPtr part(gcry_sexp_find_token(key, name, 0));
  size_t length = 0;
  const char *data = part ? gcry_sexp_nth_data(part.get(), 1, &length) : nullptr;
  return data ? std::string(data, length) : std::string();
}

// The list after "public-key", which names the algorithm; libgcrypt takes the algorithm from it.
SexpPtr key_parameters(gcry_sexp_t key, std::string &name) {
  SexpPtr top(gcry_sexp_find_token(key, "public-key", 0));
  SexpPtr parameters(top ? gcry_sexp_nth(top.get(), 1) : nullptr);
  size_t length = 0;
  const char *data = parameters ? gcry_sexp_nth_data(parameters.get(), 0, &length) : nullptr;
  name = data ? ascii_lower(std::string(data, length)) : std::string();
  return parameters;
}

// An RSA key of an accepted size whose numbers libgcrypt can work with (an odd modulus, and an
// odd exponent below it).
bool usable_rsa_key(gcry_sexp_t key) {
  std::string name;
  SexpPtr parameters = key_parameters(key, name);
  if (name != "rsa")
    return false;
  MpiPtr n = key_part(parameters.get(), "n"), e = key_part(parameters.get(), "e");
  if (!n || !e)
    return false;
  const unsigned bits = gcry_mpi_get_nbits(n.get());
  return bits >= kSmallestRsa && bits <= kLargestRsa && gcry_mpi_test_bit(n.get(), 0) &&
         gcry_mpi_test_bit(e.get(), 0) && gcry_mpi_cmp_ui(e.get(), 3) >= 0 && gcry_mpi_cmp(e.get(), n.get()) < 0;
}

// The point of an Ed25519 key lies on the curve and libgcrypt can work with it. Its y is the 32
// octets little-endian less the top bit (x's sign), below p = 2^255 - 19, and x^2 = (y^2 - 1) /
// (d y^2 + 1) must have a root modulo p. libgcrypt 1.10 ends the process on a point off the curve,
// and on one whose x or y (either sign of x) is below 2^192, whatever the signature; a real key
// has one with odds of 2^-64, so those are refused too.
bool usable_ed25519_point(const unsigned char *octets) {
  unsigned char big_endian[kEd25519Size];
  for (size_t i = 0; i < kEd25519Size; ++i)
    big_endian[i] = octets[kEd25519Size - 1 - i];
  big_endian[0] &= 0x7F;
  gcry_mpi_t scanned = nullptr;
  if (gcry_mpi_scan(&scanned, GCRYMPI_FMT_USG, big_endian, sizeof big_endian, nullptr) != 0)
    return false;
  const unsigned kSmallest = 193;
  MpiPtr y(scanned), p(gcry_mpi_set_ui(nullptr, 1)), one(gcry_mpi_set_ui(nullptr, 1));
  gcry_mpi_lshift(p.get(), p.get(), 255);
  gcry_mpi_sub_ui(p.get(), p.get(), 19);
  if (gcry_mpi_cmp(y.get(), p.get()) >= 0 || gcry_mpi_get_nbits(y.get()) < kSmallest)
    return false;
  // d = -121665 / 121666
  MpiPtr d(gcry_mpi_new(0)), numerator(gcry_mpi_set_ui(nullptr, 121665)),
      denominator(gcry_mpi_set_ui(nullptr, 121666));
  gcry_mpi_invm(d.get(), denominator.get(), p.get());
  gcry_mpi_mulm(d.get(), d.get(), numerator.get(), p.get());
  gcry_mpi_subm(d.get(), p.get(), d.get(), p.get());
  MpiPtr y2(gcry_mpi_new(0)), u(gcry_mpi_new(0)), v(gcry_mpi_new(0)), x2(gcry_mpi_new(0));
  gcry_mpi_mulm(y2.get(), y.get(), y.get(), p.get());
  gcry_mpi_subm(u.get(), y2.get(), one.get(), p.get());
  gcry_mpi_mulm(v.get(), d.get(), y2.get(), p.get());
  gcry_mpi_addm(v.get(), v.get(), one.get(), p.get());
  if (!gcry_mpi_invm(v.get(), v.get(), p.get()))
    return false;
  gcry_mpi_mulm(x2.get(), u.get(), v.get(), p.get());
  // A root, as RFC 8032 (5.1.3) finds it: x2^((p + 3) / 8), times 2^((p - 1) / 4) when that
  // squares to -x2.
  MpiPtr power(gcry_mpi_new(0)), x(gcry_mpi_new(0)), square(gcry_mpi_new(0));
  gcry_mpi_add_ui(power.get(), p.get(), 3);
  gcry_mpi_rshift(power.get(), power.get(), 3);
  gcry_mpi_powm(x.get(), x2.get(), power.get(), p.get());
  gcry_mpi_mulm(square.get(), x.get(), x.get(), p.get());
  if (gcry_mpi_cmp(square.get(), x2.get()) != 0) {
    MpiPtr two(gcry_mpi_set_ui(nullptr, 2)), root_of_minus_one(gcry_mpi_new(0));
    gcry_mpi_sub_ui(power.get(), p.get(), 1);
    gcry_mpi_rshift(power.get(), power.get(), 2);
    gcry_mpi_powm(root_of_minus_one.get(), two.get(), power.get(), p.get());
    gcry_mpi_mulm(x.get(), x.get(), root_of_minus_one.get(), p.get());
    gcry_mpi_mulm(square.get(), x.get(), x.get(), p.get());
    if (gcry_mpi_cmp(square.get(), x2.get()) != 0)
      return false;
  }
  MpiPtr other_x(gcry_mpi_new(0));
  gcry_mpi_sub(other_x.get(), p.get(), x.get());
  return gcry_mpi_get_nbits(x.get()) >= kSmallest && gcry_mpi_get_nbits(other_x.get()) >= kSmallest;
}

// An EdDSA key on Ed25519, with its point in the native form (with or without the 0x40 prefix)
// and on the curve.
bool usable_ed25519_key(gcry_sexp_t key) {
  std::string name;
  SexpPtr parameters = key_parameters(key, name);
  if (name != "ecc" || key_data(parameters.get(), "curve") != "Ed25519")
    return false;
  const std::string q = key_data(parameters.get(), "q");
  if (q.size() != kEd25519Size && !(q.size() == kEd25519Size + 1 && q[0] == 0x40))
    return false;
  return usable_ed25519_point(reinterpret_cast<const unsigned char *>(q.data()) + q.size() - kEd25519Size);
}

// DSA's largest sizes are a 3072-bit p and a 256-bit q; anything far beyond is no key to spend time on.
const unsigned kLargestP = 8192, kLargestQ = 512;

// The bits of q of a key that can check the signature, or 0. libgcrypt ends the process on some
// parameters that no real key has (an s without an inverse modulo a q that is not prime), so
// those are refused here.
unsigned usable_q_bits(gcry_sexp_t key, gcry_mpi_t s) {
  // Under another name than DSA (an elliptic-curve one without a curve) libgcrypt dereferences
  // nothing, so the key must be DSA's.
  std::string name;
  SexpPtr parameters = key_parameters(key, name);
  if (name != "dsa")
    return 0;
  key = parameters.get();
  MpiPtr p = key_part(key, "p"), q = key_part(key, "q"), g = key_part(key, "g"), y = key_part(key, "y");
  if (!p || !q || !g || !y)
    return 0;
  const unsigned q_bits = gcry_mpi_get_nbits(q.get());
  if (gcry_mpi_cmp_ui(q.get(), 2) < 0 || gcry_mpi_cmp(q.get(), p.get()) >= 0 || q_bits > kLargestQ ||
      gcry_mpi_get_nbits(p.get()) > kLargestP)
    return 0;
  MpiPtr inverse(gcry_mpi_new(0));
  return gcry_mpi_invm(inverse.get(), s, q.get()) ? q_bits : 0;
}

} // namespace

int library_hash_algorithm(int openpgp_algorithm) {
  switch (openpgp_algorithm) {
  case 1:
    return GCRY_MD_MD5;
  case 2:
    return GCRY_MD_SHA1;
  case 3:
    return GCRY_MD_RMD160;
  case 8:
    return GCRY_MD_SHA256;
  case 9:
    return GCRY_MD_SHA384;
  case 10:
    return GCRY_MD_SHA512;
  case 11:
    return GCRY_MD_SHA224;
  default:
    return 0;
  }
}

int signature_packet_handler(SignatureContext &s, int tag, PacketBody &body) {
  s.parsed = false;
  if (tag != kSignatureTag)
    return 0;
  // Only the first signature packet counts; whatever follows it is ignored.
  const int version = body.octet();
  if (version != 3 && version != 4) {
    signature_note(version, "unsupported sig version.");
    return 1;
  }
  int64_t hashed_start;
  size_t hashed_count = 0;
  if (version == 3) {
    const int hashed_length = body.octet();
    if (hashed_length != 5) {
      signature_note(hashed_length, "wrong hashed material size.");
      return 1;
    }
    hashed_start = body.position();
    hashed_count = 5;
    s.signature_type = body.octet();
    const int64_t created = body.number(4);
    if (s.signature_type < 0 || created < 0 || created == 0xFFFFFFFF) {
      signature_note(5, "wrong hashed material size.");
      return 1;
    }
    for (int half = 0; half < 2; ++half) {
      const int64_t id = body.number(4);
      if (id < 0 || id == 0xFFFFFFFF) {
        signature_note(-1, "missing signer ID.");
        return 1;
      }
    }
  } else {
    hashed_start = body.start();
    s.signature_type = body.octet();
  }
  s.public_key_algorithm = body.octet();
  s.hash_algorithm = body.octet();

  if (s.signature_type != kBinaryDocument) {
    signature_note(s.signature_type, "unsupported sig type.");
    return 1;
  }
  const int algorithm = s.public_key_algorithm;
  if (algorithm != kDsa && algorithm != kRsa && algorithm != kRsaSignOnly && algorithm != kEdDsa) {
    log_refused_algorithm("A signature", algorithm);
    signature_note(algorithm, "unsupported pk alg.");
    return 1;
  }
  s.library_hash_algorithm = library_hash_algorithm(s.hash_algorithm);
  if (s.library_hash_algorithm == 0 || (algorithm != kDsa && !strong_hash(s.library_hash_algorithm))) {
    if (s.library_hash_algorithm != 0)
      Log(LogLevel::Plain) << "A signature of algorithm " << algorithm_name(algorithm)
                           << " over the digest " << gcry_md_algo_name(s.library_hash_algorithm)
                           << " refused: only DSA signatures may use a digest older than SHA-2" << end_log;
    signature_note(s.hash_algorithm, "unconvertible hash.");
    return 1;
  }
  gcry_md_hd_t digest = nullptr;
  if (gcry_error_t error = gcry_md_open(&digest, s.library_hash_algorithm, 0)) {
    signature_note(gcry_err_code(error), "while initialising message digest.");
    return 1;
  }
  s.digest.reset(digest);
  if (!hash_catalogue(digest, s.catalogue)) {
    signature_note(s.hash_algorithm, "internal buffer error.");
    return 1;
  }

  if (version == 4) {
    const int64_t hashed_length = body.number(2);
    if (!skip_subpacket_area(body, hashed_length))
      return 1;
    hashed_count = 6 + static_cast<size_t>(hashed_length);
    if (!skip_subpacket_area(body, body.number(2)))
      return 1;
  }
  body.number(2); // the digest's left 16 bits: a quick check we do not need
  // RSA's signature is one number; DSA's and EdDSA's are two, r and s.
  if ((algorithm != kRsa && algorithm != kRsaSignOnly && read_mpi(body, s.r) != 0) || read_mpi(body, s.s) != 0) {
    signature_note(-1, "unpacking mpi.");
    return 1;
  }

  if (!hash_range(digest, body, hashed_start, hashed_count)) {
    signature_note(s.hash_algorithm, "internal buffer error 2.");
    return 1;
  }
  if (version == 4) {
    const unsigned char trailer[] = {4,
                                     0xFF,
                                     static_cast<unsigned char>(hashed_count >> 24),
                                     static_cast<unsigned char>(hashed_count >> 16),
                                     static_cast<unsigned char>(hashed_count >> 8),
                                     static_cast<unsigned char>(hashed_count)};
    gcry_md_write(digest, trailer, sizeof trailer);
  }
  s.parsed = true;
  return 1;
}

void read_signature(io_stream &signature, SignatureContext &context) {
  walk_packets(signature, 0, static_cast<int64_t>(signature.get_size()),
               [&](int tag, PacketBody &body, int64_t) { return signature_packet_handler(context, tag, body); });
}

std::vector<SexpPtr> read_public_keys(io_stream &file) {
  std::vector<SexpPtr> keys;
  auto handler = [&](int tag, PacketBody &body, int64_t) {
    if (tag != kPublicKeyTag)
      return 0;
    const int version = body.octet();
    if (version != 4) {
      signature_note(version, "unsupported key version.");
      return 0;
    }
    const int64_t created = body.number(4);
    if (created < 0 || created == 0xFFFFFFFF) {
      signature_note(-1, "missing creation time.");
      return 0;
    }
    const int algorithm = body.octet();
    gcry_sexp_t key = nullptr;
    gcry_error_t error = 0;
    if (algorithm == kDsa) {
      MpiPtr p, q, g, y;
      if (read_mpi(body, p) != 0 || read_mpi(body, q) != 0 || read_mpi(body, g) != 0 || read_mpi(body, y) != 0)
        return 0;
      error = gcry_sexp_build(&key, nullptr, "(public-key (dsa (p %m) (q %m) (g %m) (y %m)))", p.get(), q.get(),
                              g.get(), y.get());
    } else if (algorithm == kRsa || algorithm == kRsaSignOnly) {
      MpiPtr n, e;
      if (read_mpi(body, n) != 0 || read_mpi(body, e) != 0)
        return 0;
      const unsigned bits = gcry_mpi_get_nbits(n.get());
      if (bits < kSmallestRsa || bits > kLargestRsa) {
        Log(LogLevel::Plain) << "A public key of algorithm RSA with " << bits << " bits refused: RSA keys of "
                             << kSmallestRsa << " to " << kLargestRsa << " bits are accepted" << end_log;
        signature_note(algorithm, "unsupported key alg.");
        return 0;
      }
      error = gcry_sexp_build(&key, nullptr, "(public-key (rsa (n %m) (e %m)))", n.get(), e.get());
    } else if (algorithm == kEdDsa) {
      const int oid_length = body.octet();
      unsigned char oid[255];
      if (oid_length < 0 || !body.read(oid, static_cast<size_t>(oid_length)))
        return 0;
      if (oid_length != sizeof kEd25519Oid || std::memcmp(oid, kEd25519Oid, sizeof kEd25519Oid) != 0) {
        Log(LogLevel::Plain) << "A public key of algorithm EdDSA on a curve other than Ed25519 refused" << end_log;
        signature_note(algorithm, "unsupported key alg.");
        return 0;
      }
      MpiPtr point;
      if (read_mpi(body, point) != 0)
        return 0;
      unsigned char octets[kEd25519Size + 1];
      size_t length = 0;
      if (gcry_mpi_print(GCRYMPI_FMT_USG, octets, sizeof octets, &length, point.get()) != 0 ||
          length != sizeof octets || octets[0] != 0x40) {
        Log(LogLevel::Plain) << "A public key of algorithm EdDSA whose point is not in the native form refused"
                             << end_log;
        signature_note(algorithm, "unsupported key alg.");
        return 0;
      }
      error = gcry_sexp_build(&key, nullptr, "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                              static_cast<int>(length), octets);
    } else {
      log_refused_algorithm("A public key", algorithm);
      signature_note(algorithm, "unsupported key alg.");
      return 0;
    }
    if (error) {
      signature_note(gcry_err_code(error), "while creating sig s-expr.");
      return 0;
    }
    keys.emplace_back(key);
    return 0;
  };
  walk_packets(file, 0, static_cast<int64_t>(file.get_size()), handler);
  return keys;
}

namespace {

// DSA signs the leftmost bits of the digest, as many as q has (FIPS 186-4, 4.6); libgcrypt
// would reduce a longer raw value modulo q instead. Keys of one size share the value.
int first_verifying_dsa_key(SignatureContext &context, const std::vector<gcry_sexp_t> &keys) {
  gcry_sexp_t built = nullptr;
  if (gcry_error_t error = gcry_sexp_build(&built, nullptr, "(sig-val (dsa (r %m) (s %m)))", context.r.get(),
                                           context.s.get())) {
    signature_note(gcry_err_code(error), "while creating sig s-expr.");
    return -1;
  }
  SexpPtr signature(built);
  const unsigned char *digest = gcry_md_read(context.digest.get(), context.library_hash_algorithm);
  const unsigned digest_bits = 8 * gcry_md_get_algo_dlen(context.library_hash_algorithm);

  std::vector<std::pair<unsigned, SexpPtr>> values;
  for (size_t n = 0; n < keys.size(); ++n) {
    const unsigned bits = usable_q_bits(keys[n], context.s.get());
    if (bits == 0)
      continue;
    const unsigned used = bits < digest_bits ? bits : digest_bits;
    gcry_sexp_t data = nullptr;
    for (const auto &value : values)
      if (value.first == used)
        data = value.second.get();
    if (!data) {
      gcry_mpi_t scanned = nullptr;
      if (gcry_error_t error = gcry_mpi_scan(&scanned, GCRYMPI_FMT_USG, digest, (used + 7) / 8, nullptr)) {
        signature_note(gcry_err_code(error), "while creating hash MPI.");
        return -1;
      }
      MpiPtr number(scanned);
      if (used % 8)
        gcry_mpi_rshift(number.get(), number.get(), 8 - used % 8);
      if (gcry_error_t error = gcry_sexp_build(&data, nullptr, "(data (flags raw) (value %m))", number.get())) {
        signature_note(gcry_err_code(error), "while creating hash s-expr.");
        return -1;
      }
      values.emplace_back(used, SexpPtr(data));
    }
    if (gcry_pk_verify(signature.get(), data, keys[n]) == 0)
      return static_cast<int>(n);
  }
  return -1;
}

// An EdDSA number as the fixed-size octets libgcrypt takes; false when it is longer.
bool fixed_octets(gcry_mpi_t number, unsigned char (&octets)[kEd25519Size]) {
  size_t length = 0;
  if (gcry_mpi_get_nbits(number) > 8 * kEd25519Size ||
      gcry_mpi_print(GCRYMPI_FMT_USG, octets, sizeof octets, &length, number) != 0)
    return false;
  std::memmove(octets + sizeof octets - length, octets, length);
  std::memset(octets, 0, sizeof octets - length);
  return true;
}

// RSA signs the digest in PKCS #1 v1.5 form; EdDSA (Ed25519 with its own SHA-512) signs the
// digest's octets as its message. One signature and one value serve every key of the algorithm.
int first_verifying_rsa_or_eddsa_key(SignatureContext &context, const std::vector<gcry_sexp_t> &keys) {
  const bool rsa = context.public_key_algorithm != kEdDsa;
  gcry_sexp_t built = nullptr;
  gcry_error_t error;
  unsigned char r[kEd25519Size], s[kEd25519Size];
  if (rsa)
    error = gcry_sexp_build(&built, nullptr, "(sig-val (rsa (s %m)))", context.s.get());
  else if (!fixed_octets(context.r.get(), r) || !fixed_octets(context.s.get(), s))
    return -1;
  else
    error = gcry_sexp_build(&built, nullptr, "(sig-val (eddsa (r %b) (s %b)))", static_cast<int>(sizeof r), r,
                            static_cast<int>(sizeof s), s);
  if (error) {
    signature_note(gcry_err_code(error), "while creating sig s-expr.");
    return -1;
  }
  SexpPtr signature(built);
  const unsigned char *digest = gcry_md_read(context.digest.get(), context.library_hash_algorithm);
  const int digest_size = static_cast<int>(gcry_md_get_algo_dlen(context.library_hash_algorithm));
  gcry_sexp_t data = nullptr;
  if (rsa)
    error = gcry_sexp_build(&data, nullptr, "(data (flags pkcs1) (hash %s %b))",
                            ascii_lower(gcry_md_algo_name(context.library_hash_algorithm)).c_str(), digest_size,
                            digest);
  else
    error = gcry_sexp_build(&data, nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))", digest_size, digest);
  if (error) {
    signature_note(gcry_err_code(error), "while creating hash s-expr.");
    return -1;
  }
  SexpPtr value(data);
  for (size_t n = 0; n < keys.size(); ++n)
    if ((rsa ? usable_rsa_key(keys[n]) : usable_ed25519_key(keys[n])) &&
        gcry_pk_verify(signature.get(), value.get(), keys[n]) == 0)
      return static_cast<int>(n);
  return -1;
}

} // namespace

bool usable_key_algorithm(gcry_sexp_t key) {
  std::string name;
  key_parameters(key, name);
  return name == "dsa" || usable_rsa_key(key) || usable_ed25519_key(key);
}

std::string key_algorithm(gcry_sexp_t key) {
  std::string name;
  key_parameters(key, name);
  return name;
}

int first_verifying_key(SignatureContext &context, const std::vector<gcry_sexp_t> &keys) {
  if (!context.parsed)
    return -1;
  if (context.public_key_algorithm == kDsa)
    return first_verifying_dsa_key(context, keys);
  return first_verifying_rsa_or_eddsa_key(context, keys);
}
