// Owners for the libgcrypt objects of the signature check, so that every path releases them.
#pragma once

#include <memory>

#include <gcrypt.h>

struct SexpRelease {
  void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
struct MpiRelease {
  void operator()(gcry_mpi_t mpi) const { gcry_mpi_release(mpi); }
};
struct DigestClose {
  void operator()(gcry_md_hd_t digest) const { gcry_md_close(digest); }
};

using SexpPtr = std::unique_ptr<gcry_sexp, SexpRelease>;
using MpiPtr = std::unique_ptr<gcry_mpi, MpiRelease>;
using DigestPtr = std::unique_ptr<gcry_md_handle, DigestClose>;
