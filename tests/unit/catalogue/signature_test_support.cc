/*
 * Supplies the signature tests with their material: fixture files from a directory found or made
 * on first use, keys generated by libgcrypt, OpenPGP packets assembled octet by octet, and a
 * settings store with chosen extra keys. A signature grows from the inside out: signature_body
 * hashes the data with part of the packet, signs the digest with a TestKey, and signature_file
 * puts the packet header in front. sexpr_of_key_file goes the opposite way, from packet octets to
 * an S-expression. Directories and keys sit in function-local statics, so the first call pays for
 * them and later calls in the same process share them.
 */
#include "signature_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "io/io_stream_memory.h"
#include "io/mount.h"
#include "memory_provider.h"
#include "packages/gcrypt_init.h"

namespace fs = std::filesystem;

namespace {

// Part of the directory names below, so that test programs running at the same time do not write
// into each other's files.
long process_id() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

// Binary mode matters on Windows, where text mode would change line ends and with them the signed
// bytes. A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The Windows tests reach the Unix side's files through drive Z:.
std::string native_path(const std::string &unix_path) {
#ifdef _WIN32
  // For example, "/tmp/x" becomes "Z:\tmp\x".
  std::string path = "Z:" + unix_path;
  for (char &c : path)
    if (c == '/')
      c = '\\';
  return path;
#else
  return unix_path;
#endif
}

// Takes the directory named in the environment or, except on Windows, runs the fixture script to
// make one. An empty path means that neither way gave a directory with the "complete" marker in
// it.
struct FixtureDir {
  std::string path;
  bool owned = false;
  FixtureDir() {
    // A set variable settles the matter: even when its directory lacks the marker, the script is
    // not run and path stays empty.
    if (const char *given = std::getenv("ZELVAN_SIGNATURE_FIXTURES")) {
      if (fs::exists(native_path(given) + "/complete"))
        path = native_path(given);
      return;
    }
#ifndef _WIN32
    const std::string made = (fs::temp_directory_path() / ("zelvan-sig-fixtures-" + std::to_string(process_id()))).string();
    const std::string command = std::string("sh '") + SIGNATURE_FIXTURE_SCRIPT + "' '" + made + "'";
    // Both the exit status and the marker are asked for, so a script that stops halfway does not
    // pass for a full set of fixtures.
    if (std::system(command.c_str()) == 0 && fs::exists(made + "/complete")) {
      path = made;
      // Only a directory made here is removed by the destructor; one given through the environment
      // belongs to whoever set it.
      owned = true;
    }
#endif
  }
  ~FixtureDir() {
    // With an error_code, remove_all reports file system errors there instead of throwing, and an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    if (owned)
      fs::remove_all(path, ignored);
  }
};

// A directory of the test program's own, removed at its end.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    path = fs::temp_directory_path() / ("zelvan-sig-scratch-" + std::to_string(process_id()));
    fs::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// Made on the first call and removed when the static is destroyed at normal program exit, so file
// names handed out earlier stay good during the tests.
const fs::path &scratch_dir() {
  static ScratchDir dir;
  return dir.path;
}

// The number's octets, most significant first and without a sign octet. libgcrypt allocates the
// buffer, so it has to go back through gcry_free.
std::string mpi_octets(gcry_mpi_t mpi) {
  unsigned char *buffer = nullptr;
  size_t length = 0;
  gcry_mpi_aprint(GCRYMPI_FMT_USG, &buffer, &length, mpi);
  std::string octets(reinterpret_cast<char *>(buffer), length);
  gcry_free(buffer);
  return octets;
}

// An OpenPGP multi-precision integer: the bit count, then the octets.
std::string pgp_mpi(gcry_mpi_t mpi) { return be(gcry_mpi_get_nbits(mpi), 2) + mpi_octets(mpi); }

// Finds the list that starts with name and reads its element 1, element 0 being the name itself.
// The result is null when there is no such list. It serves keys and signature values alike.
MpiPtr key_part(gcry_sexp_t key, const char *name) {
  SexpPtr part(gcry_sexp_find_token(key, name, 0));
  return MpiPtr(part ? gcry_sexp_nth_mpi(part.get(), 1, GCRYMPI_FMT_USG) : nullptr);
}

// The random generator that key generation starts keeps its state until told to let it go,
// which the leak check would take for a leak.
struct RandomRelease {
  ~RandomRelease() { gcry_control(GCRYCTL_CLOSE_RANDOM_DEVICE, 0); }
} random_release;

// In the parameters, "4:1024" is a string with its length in front: four characters, "1024". The
// algorithm number is stored as given and later decides how signature_body signs, so it must fit
// the kind of key that the parameters ask for.
TestKey make_test_key(const char *parameters_text = "(genkey (dsa (nbits 4:1024)))", int algorithm = 17) {
  initialise_gcrypt();
  gcry_sexp_t parameters = nullptr, pair = nullptr;
  EXPECT_EQ(gcry_sexp_build(&parameters, nullptr, parameters_text), 0u);
  EXPECT_EQ(gcry_pk_genkey(&pair, parameters), 0u);
  gcry_sexp_release(parameters);
  // Owns the whole pair from here on. The tokens found in it are S-expressions of their own, so
  // they outlive it.
  SexpPtr both(pair);
  TestKey key;
  key.secret.reset(gcry_sexp_find_token(both.get(), "private-key", 0));
  SexpPtr public_key(gcry_sexp_find_token(both.get(), "public-key", 0));
  // Asked without a buffer, the library returns the size it needs, terminating zero included. The
  // second call returns the length without that zero, and the resize drops it from the text.
  std::string text(gcry_sexp_sprint(public_key.get(), GCRYSEXP_FMT_ADVANCED, nullptr, 0), '\0');
  text.resize(gcry_sexp_sprint(public_key.get(), GCRYSEXP_FMT_ADVANCED, &text[0], text.size()));
  key.public_text = text;
  key.algorithm = algorithm;
  return key;
}

// Two upper-case digits for each octet, so 0x0A gives "0A". Reading the characters as unsigned
// keeps the shifted value within 0 to 15 for octets above 0x7F.
std::string hex(const std::string &octets) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : octets) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

} // namespace

const std::string &gpg_fixture_dir() {
  static FixtureDir dir;
  return dir.path;
}

std::string gpg_fixture(const std::string &name) {
  const std::string path = gpg_fixture_dir() + "/" + name;
  // A missing file fails the test but does not stop it; the caller then goes on with an empty
  // string.
  EXPECT_TRUE(fs::exists(path)) << path;
  return read_file(path);
}

std::string gpg_fixture_url(const std::string &name) {
#ifdef _WIN32
  return "file://" + gpg_fixture_dir() + "\\" + name;
#else
  return "file://" + gpg_fixture_dir() + "/" + name;
#endif
}

std::string scratch_file_url(const std::string &name, const std::string &bytes) {
  const fs::path path = scratch_dir() / name;
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the URL is returned. A second call with the same name replaces the content.
  std::ofstream(path, std::ios::binary) << bytes;
  return "file://" + path.string();
}

std::unique_ptr<io_stream> memory_stream(const std::string &bytes) {
  auto stream = std::make_unique<io_stream_memory>();
  if (!bytes.empty())
    stream->write(bytes.data(), bytes.size());
  // Writing leaves the position at the end; without the rewind a reader would find nothing.
  stream->seek(0, IO_SEEK_SET);
  return stream;
}

// Walks the packets in order and skips those that are not version 4 public keys. A key of another
// algorithm falls through to the next turn of the loop. When nothing fits, the test fails and the
// result is empty.
std::string sexpr_of_key_file(const std::string &file) {
  size_t pos = 0;
  while (pos < file.size()) {
    const unsigned char header = static_cast<unsigned char>(file[pos++]);
    size_t length = 0;
    int tag;
    // This bit marks a new-format header, with the tag in the low six bits: 0xC6 is tag 6.
    if (header & 0x40) {
      tag = header & 0x3f;
      const unsigned char first = static_cast<unsigned char>(file[pos++]);
      if (first < 192) {
        length = first;
      } else if (first < 224) {
        // Two-octet lengths carry on where the one-octet ones end: 192, 0 means 192, and 193, 52
        // means 256 + 52 + 192 = 500.
        length = ((first - 192) << 8) + static_cast<unsigned char>(file[pos++]) + 192;
      } else {
        length = std::stoul(hex(file.substr(pos, 4)), nullptr, 16);
        pos += 4;
      }
    } else {
      // In the old format the low two bits give the size of the length field: 0x99 is tag 6 with a
      // two-octet length.
      tag = (header >> 2) & 15;
      const int octets = 1 << (header & 3);
      length = std::stoul(hex(file.substr(pos, octets)), nullptr, 16);
      pos += octets;
    }
    const std::string body = file.substr(pos, length);
    pos += length;
    // Six octets are the least that can be read below: the version, four of creation time, and the
    // algorithm.
    if (tag != 6 || body.size() < 6 || body[0] != 4)
      continue;
    const int algorithm = static_cast<unsigned char>(body[5]);
    size_t at = 6;
    if (algorithm == 22)
      at += 1 + static_cast<unsigned char>(body[6]); // the curve's OID, Ed25519's in the fixtures
    // Reads the number at the current place and moves past it, so the order of the calls must be
    // the order in the packet. The count is in bits and is rounded up to whole octets: 1023 bits
    // take 128.
    auto next_number = [&] {
      const size_t bits = std::stoul(hex(body.substr(at, 2)), nullptr, 16);
      std::string part = body.substr(at + 2, (bits + 7) / 8);
      at += 2 + (bits + 7) / 8;
      return part;
    };
    // With a zero octet before a top bit that is set, as libgcrypt gives numbers.
    auto number = [&] {
      std::string part = next_number();
      if (!part.empty() && (part[0] & 0x80))
        part.insert(0, 1, '\0');
      return "#" + hex(part) + "#";
    };
    if (algorithm == 17) {
      // Declarators are initialised from left to right, which fixes the reading order. Calls
      // placed straight into the long concatenation would have no such guarantee.
      const std::string p = number(), q = number(), g = number(), y = number();
      return "(public-key (dsa (p " + p + ") (q " + q + ") (g " + g + ") (y " + y + ")))";
    }
    if (algorithm == 1) {
      const std::string n = number(), e = number();
      return "(public-key (rsa (n " + n + ") (e " + e + ")))";
    }
    // The public point is an encoded octet string and not a number, so it is passed on without the
    // zero octet that number() may add.
    if (algorithm == 22)
      return "(public-key (ecc (curve Ed25519) (flags eddsa) (q #" + hex(next_number()) + "#)))";
  }
  ADD_FAILURE() << "no DSA, RSA or EdDSA key in the file";
  return "";
}

// The creation time is fixed, so one key gives the same packet each time. The body is at most 6 +
// 130 + 22 + 130 + 130 = 418 octets, which fits the old format's two-octet length. The leading ::
// is needed because this method hides the free function of the same name.
std::string TestKey::packet() const {
  std::string body = be(4, 1) + be(1700000000, 4) + be(17, 1);
  for (const char *name : {"p", "q", "g", "y"}) {
    MpiPtr part = key_part(secret.get(), name);
    body += pgp_mpi(part.get());
  }
  return ::packet(6, body, true);
}

const TestKey &test_key_a() {
  static const TestKey key = make_test_key();
  return key;
}

// Has a static of its own, so this is a different key from test_key_a although the call is the
// same.
const TestKey &test_key_b() {
  static const TestKey key = make_test_key();
  return key;
}

const TestKey &test_rsa_key() {
  static const TestKey key = make_test_key("(genkey (rsa (nbits 4:2048)))", 1);
  return key;
}

const TestKey &test_ed25519_key() {
  static const TestKey key = make_test_key("(genkey (ecc (curve Ed25519) (flags eddsa)))", 22);
  return key;
}

// Most significant octet first: be(1024, 2) gives 04 00. Bits that do not fit into the given
// number of octets are dropped.
std::string be(uint64_t value, int octets) {
  std::string text;
  for (int i = octets - 1; i >= 0; --i)
    text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

std::string packet(int tag, const std::string &body, bool old_format) {
  // The final 1 announces a two-octet length, so tag 6 gives 0x99. The body must stay below 65536
  // octets.
  if (old_format)
    return be(0x80 | (tag << 2) | 1, 1) + be(body.size(), 2) + body;
  // The shortest length form that fits is chosen. A body of 500 octets gives 308 after taking off
  // 192, written as 193 and 52.
  std::string header = be(0xC0 | tag, 1);
  if (body.size() < 192)
    header += be(body.size(), 1);
  else if (body.size() < 8384)
    header += be(((body.size() - 192) >> 8) + 192, 1) + be((body.size() - 192) & 0xFF, 1);
  else
    header += be(255, 1) + be(body.size(), 4);
  return header + body;
}

std::string signature_body(const TestKey &key, const std::string &data, const SignatureShape &shape) {
  int algorithm;
  switch (shape.hash_algorithm) {
  case 1: algorithm = GCRY_MD_MD5; break;
  case 3: algorithm = GCRY_MD_RMD160; break;
  case 8: algorithm = GCRY_MD_SHA256; break;
  case 9: algorithm = GCRY_MD_SHA384; break;
  case 10: algorithm = GCRY_MD_SHA512; break;
  case 11: algorithm = GCRY_MD_SHA224; break;
  default: algorithm = GCRY_MD_SHA1; break;
  }
  std::string hashed, head;
  // Version 3 hashes just the type and the time, five octets. The length octet comes from the
  // shape alone, so a test can write a false one without changing what is signed.
  if (shape.version == 3) {
    hashed = be(shape.type, 1) + be(1700000000, 4);
    head = be(3, 1) + be(shape.v3_hashed_length, 1) + hashed + std::string(8, '\x22') +
           be(shape.public_key_algorithm, 1) + be(shape.hash_algorithm, 1);
  } else {
    hashed = be(shape.version, 1) + be(shape.type, 1) + be(shape.public_key_algorithm, 1) + be(shape.hash_algorithm, 1) +
             be(shape.hashed_subpackets.size(), 2) + shape.hashed_subpackets;
    head = hashed + be(shape.unhashed_subpackets.size(), 2) + shape.unhashed_subpackets;
    // This trailer is hashed but not written, head being complete already. It ends in the length
    // of the hashed part before the trailer: 12 with the default shape, so 04 FF 00 00 00 0C.
    hashed += be(4, 1) + be(0xFF, 1) + be(hashed.size(), 4);
  }
  const std::string message = data + hashed;
  std::string digest(gcry_md_get_algo_dlen(algorithm), '\0');
  gcry_md_hash_buffer(algorithm, &digest[0], message.data(), message.size());

  gcry_sexp_t data_sexp = nullptr, signature = nullptr;
  // The key itself decides how to sign, not shape.public_key_algorithm, so a packet can name one
  // algorithm and carry a signature of another.
  if (key.algorithm == 1) {
    std::string name = gcry_md_algo_name(algorithm);
    for (char &c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(gcry_sexp_build(&data_sexp, nullptr, "(data (flags pkcs1) (hash %s %b))", name.c_str(),
                              static_cast<int>(digest.size()), digest.data()),
              0u);
  } else if (key.algorithm == 22) {
    // The digest is the message here; EdDSA hashes it once more with SHA-512 as part of signing.
    EXPECT_EQ(gcry_sexp_build(&data_sexp, nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))",
                              static_cast<int>(digest.size()), digest.data()),
              0u);
  } else {
    // The leftmost 160 bits, as many as q has.
    gcry_mpi_t value = nullptr;
    // A digest shorter than 20 octets, such as MD5's 16, is used whole.
    gcry_mpi_scan(&value, GCRYMPI_FMT_USG, digest.data(), digest.size() < 20 ? digest.size() : 20, nullptr);
    MpiPtr number(value);
    EXPECT_EQ(gcry_sexp_build(&data_sexp, nullptr, "(data (flags raw) (value %m))", number.get()), 0u);
  }
  SexpPtr to_sign(data_sexp);
  EXPECT_EQ(gcry_pk_sign(&signature, to_sign.get(), key.secret.get()), 0u);
  SexpPtr signed_value(signature);
  // An RSA signature has no r, so that handle is null and must not reach pgp_mpi.
  MpiPtr r = key_part(signed_value.get(), "r"), s = key_part(signed_value.get(), "s");
  if (key.algorithm == 1)
    return head + digest.substr(0, 2) + pgp_mpi(s.get());
  // The first two octets of the digest precede the numbers, letting a reader notice a wrong hash
  // before any public-key work.
  return head + digest.substr(0, 2) + pgp_mpi(r.get()) + pgp_mpi(s.get());
}

std::string signature_file(const TestKey &key, const std::string &data, const SignatureShape &shape) {
  return packet(2, signature_body(key, data, shape));
}

// Starts from an empty setup.rc, on disk under Windows and in memory elsewhere, so no settings
// come from an earlier run. The remembered lines are added last, once the root they belong to is
// known.
KeyRun::KeyRun(const std::vector<std::string> &remembered) {
#ifdef _WIN32
  const fs::path dir = scratch_dir() / "settings";
  fs::create_directories(dir);
  std::ofstream(dir / "setup.rc", std::ios::binary) << "";
  store_ = std::make_unique<SettingsStore>(dir.string());
#else
  MemoryProvider &files = memory_provider("file://");
  files.files["/signature-run/setup.rc"] = "";
  store_ = std::make_unique<SettingsStore>("/signature-run");
#endif
  // Built from the store, so the store has to exist first. Members are destroyed in reverse order
  // of declaration, which lets the keys go before it.
  keys_ = std::make_unique<ExtraKeys>(*store_);
  // Remembered for the root the checks run under.
  if (get_root_dir().empty())
    read_mounts("");
  keys_->keep_only_for_root(get_root_dir());
  for (const std::string &line : remembered)
    keys_->add_key(line);
}

KeyRun::~KeyRun() {
  // The remembered keys are not written back: each run starts from what the test gives it.
  keys_->clear();
}

// In index order. A key without a value shows as "?", so it still takes its place when a test
// compares the list.
std::vector<std::string> KeyRun::remembered() const {
  std::vector<std::string> lines;
  for (size_t n = 0; n < keys_->num_keys(); ++n)
    lines.push_back(keys_->key(n).value_or("?"));
  return lines;
}
