/*
 * Computes a file's digests in one read, to set beside those its catalogue entry carries.
 * strong_digests picks the SHA digests that are present, and its order, after MD5, is the order of
 * each list made here. digests_of_stream feeds every piece to MD5 and to one libgcrypt handle,
 * then puts the results into the list that catalogue_digests builds.
 */
#include "packages/file_digest.h"

#include <gcrypt.h>

#include "io/io_stream.h"
#include "frame/text.h"
#include "packages/gcrypt_init.h"
#include "packages/package_source.h"

namespace {

struct StrongDigest {
  const char *name;
  int algorithm;
  // Refers into the packagesource, which must therefore outlive every StrongDigest made from it.
  const std::string &octets;
};

// The strong digests the catalogue gives for file, in the order they are reported.
std::vector<StrongDigest> strong_digests(const packagesource &file) {
  std::vector<StrongDigest> given;
  if (!file.sha256.empty())
    given.push_back({"SHA-256", GCRY_MD_SHA256, file.sha256});
  if (!file.sha512.empty())
    given.push_back({"SHA-512", GCRY_MD_SHA512, file.sha512});
  return given;
}

struct DigestHandle {
  gcry_md_hd_t handle = nullptr;
  ~DigestHandle() {
    if (handle)
      gcry_md_close(handle);
  }
};

} // namespace

bool has_catalogue_digest(const packagesource &file) {
  return file.md5.state() == MD5Sum::Set || !file.sha256.empty() || !file.sha512.empty();
}

std::string catalogue_digest_names(const packagesource &file) {
  std::vector<std::string> names;
  if (file.md5.state() == MD5Sum::Set)
    names.push_back("MD5");
  for (const StrongDigest &digest : strong_digests(file))
    names.push_back(digest.name);
  std::string text;
  // The last name is joined with " and ", those between with ", ": three names give "MD5, SHA-256
  // and SHA-512", two give "MD5 and SHA-512", and none gives an empty text.
  for (size_t n = 0; n < names.size(); ++n)
    text += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
  return text;
}

std::vector<FileDigest> catalogue_digests(const packagesource &file) {
  std::vector<FileDigest> digests;
  if (file.md5.state() == MD5Sum::Set)
    digests.push_back({"MD5", file.md5.text(), file.md5.text()});
  for (const StrongDigest &digest : strong_digests(file)) {
    const std::string expected = hex_text(digest.octets.data(), digest.octets.size());
    digests.push_back({digest.name, expected, expected});
  }
  return digests;
}

bool digests_of_stream(io_stream &stream, const packagesource &file, std::vector<FileDigest> &digests,
                       const std::function<void(int64_t position, int64_t size)> &progress) {
  initialise_gcrypt();
  const bool md5_given = file.md5.state() == MD5Sum::Set;
  MD5Sum md5;
  if (md5_given && md5.begin() != 0)
    return false;
  // One handle computes every strong algorithm enabled on it from one write of each piece.
  const std::vector<StrongDigest> strong = strong_digests(file);
  // Stays null when no strong digest is given, which the read loop tests before writing; otherwise
  // its destructor closes it on every return.
  DigestHandle handle;
  if (!strong.empty()) {
    if (gcry_md_open(&handle.handle, 0, 0) != 0)
      return false;
    for (const StrongDigest &digest : strong)
      if (gcry_md_enable(handle.handle, digest.algorithm) != 0)
        return false;
  }
  const int64_t size = static_cast<int64_t>(stream.get_size());
  unsigned char buffer[16384];
  int64_t count;
  while ((count = stream.read(buffer, sizeof buffer)) > 0) {
    if (md5_given)
      md5.append(buffer, static_cast<size_t>(count));
    if (handle.handle)
      gcry_md_write(handle.handle, buffer, static_cast<size_t>(count));
    if (progress)
      progress(stream.tell(), size);
  }
  if (count < 0)
    return false;
  // The caller's list is replaced only here, after the last read, so a false return leaves it
  // untouched.
  digests = catalogue_digests(file);
  // Walks the entries in the order catalogue_digests pushed them: with MD5 and SHA-512 given, MD5
  // fills entry 0 and SHA-512 entry 1. The two orders must change together.
  size_t next = 0;
  if (md5_given) {
    md5.finish();
    digests[next++].actual = md5.text();
  }
  for (const StrongDigest &digest : strong)
    digests[next++].actual =
        hex_text(gcry_md_read(handle.handle, digest.algorithm), gcry_md_get_algo_dlen(digest.algorithm));
  return true;
}
