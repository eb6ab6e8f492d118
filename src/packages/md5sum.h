// An MD5 digest: one given by the catalogue, or one computed piece by piece from a file's bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class MD5Sum {
public:
  enum State { Empty = 0, Accumulating = 1, Set = 2 };
  static constexpr size_t digest_size = 16;

  MD5Sum();
  // Copies the state and the digest; an accumulating checksum goes on from the same point.
  MD5Sum(const MD5Sum &other);
  MD5Sum &operator=(const MD5Sum &other);
  ~MD5Sum();

  // digest holds digest_size octets.
  void set(const unsigned char *digest);
  // Starts a new computation; returns the libgcrypt error code, 0 on success.
  unsigned int begin();
  // Both throw std::logic_error unless a computation was begun.
  void append(const unsigned char *data, size_t length);
  void finish();

  // Throws std::logic_error unless both are Set.
  bool operator==(const MD5Sum &other) const;
  bool operator!=(const MD5Sum &other) const { return !(*this == other); }

  // 32 lower-case hexadecimal digits.
  std::string text() const;
  State state() const { return state_; }
  const unsigned char *digest() const { return digest_; }

private:
  struct Context;
  State state_ = Empty;
  unsigned char digest_[digest_size] = {};
  std::unique_ptr<Context> context_;
};
