/*
 * Computes MD5 digests through libgcrypt, or holds one handed over ready-made. begin opens a
 * digest handle, append feeds it, and finish stores the result and closes it. The handle exists
 * exactly while state_ is Accumulating, which is why append and finish test context_ instead of
 * state_.
 */
#include "packages/md5sum.h"

#include <cstring>
#include <stdexcept>

#include <gcrypt.h>

#include "frame/text.h"
#include "packages/gcrypt_init.h"

// Owns the libgcrypt digest handle of a computation in progress.
struct MD5Sum::Context {
  gcry_md_hd_t handle = nullptr;
  ~Context() {
    if (handle)
      gcry_md_close(handle);
  }
};

MD5Sum::MD5Sum() = default;

MD5Sum::MD5Sum(const MD5Sum &other) { *this = other; }

MD5Sum &MD5Sum::operator=(const MD5Sum &other) {
  if (this == &other)
    return *this;
  state_ = other.state_;
  std::memcpy(digest_, other.digest_, digest_size);
  context_.reset();
  if (other.context_) {
    // The duplicate is built apart, so when libgcrypt cannot copy the handle this object ends
    // Empty and without one.
    auto copy = std::make_unique<Context>();
    if (gcry_md_copy(&copy->handle, other.context_->handle) == 0)
      context_ = std::move(copy);
    else
      state_ = Empty;
  }
  return *this;
}

MD5Sum::~MD5Sum() = default;

void MD5Sum::set(const unsigned char *digest) {
  std::memcpy(digest_, digest, digest_size);
  state_ = Set;
  context_.reset();
}

unsigned int MD5Sum::begin() {
  initialise_gcrypt();
  context_.reset();
  auto context = std::make_unique<Context>();
  gcry_error_t error = gcry_md_open(&context->handle, GCRY_MD_MD5, 0);
  if (error != 0) {
    // Without a digest handle append and finish report the misuse as they would before begin.
    state_ = Empty;
    return error;
  }
  context_ = std::move(context);
  state_ = Accumulating;
  return 0;
}

void MD5Sum::append(const unsigned char *data, size_t length) {
  if (!context_)
    throw std::logic_error("MD5Sum::append() called on an object not in the 'Accumulating' state");
  gcry_md_write(context_->handle, data, length);
}

void MD5Sum::finish() {
  if (!context_)
    throw std::logic_error("MD5Sum::finish() called on an object not in the 'Accumulating' state");
  // The result lies in memory owned by the handle, so it must be copied out before the handle is
  // closed.
  std::memcpy(digest_, gcry_md_read(context_->handle, GCRY_MD_MD5), digest_size);
  state_ = Set;
  context_.reset();
}

bool MD5Sum::operator==(const MD5Sum &other) const {
  if (state_ != Set || other.state_ != Set)
    throw std::logic_error("MD5Sum comparison attempted on operands not in the 'Set' state");
  return std::memcmp(digest_, other.digest_, digest_size) == 0;
}

// Does not look at state_: while a new computation runs, the text still shows the digest held
// before begin.
std::string MD5Sum::text() const { return hex_text(digest_, digest_size); }
