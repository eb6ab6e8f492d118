// The check of a whole file against the digests its catalogue gives (MD5, SHA-256, SHA-512), all
// computed in one read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class io_stream;
class packagesource;

// One digest of the file as the catalogue gives it and as the bytes are, both as lower-case hex.
struct FileDigest {
  const char *name; // "MD5", "SHA-256" or "SHA-512"
  std::string expected, actual;
  bool matches() const { return expected == actual; }
};

// The catalogue gives at least one digest of the file.
bool has_catalogue_digest(const packagesource &file);
// The names of the digests the catalogue gives, as a person reads them: "MD5", "MD5 and SHA-512".
std::string catalogue_digest_names(const packagesource &file);

// The digests the catalogue gives for file, in the order MD5, SHA-256, SHA-512, as a copy that
// matched them holds them (actual equal to expected).
std::vector<FileDigest> catalogue_digests(const packagesource &file);

// Reads stream from its current position to its end in 16 KiB pieces, computing every digest the
// catalogue gives for file, calling progress (position, size) after each piece. False when a read
// failed; otherwise digests holds one entry per digest given, in the order MD5, SHA-256, SHA-512.
// The file is the catalogue's only when every entry matches.
bool digests_of_stream(io_stream &stream, const packagesource &file, std::vector<FileDigest> &digests,
                       const std::function<void(int64_t position, int64_t size)> &progress = nullptr);
