// The program's check of a mirror's catalogue: the keys the command line gives, the -K files
// fetched from their URLs.
#pragma once

#include <memory>
#include <string>

#include "catalogue/signature_check.h"
#include "frame/win32_types.h"

struct ConnectionSettings;
class io_stream;

// Fetches a -K public key file whole into memory over the connection; nullptr when it could not be
// had.
KeyFileFetch public_key_fetch(const ConnectionSettings &connection);

// The check of CatalogueVerifier::verify with the command line's keys, by one verifier for the
// whole process; the -K files come over the connection.
bool verify_catalogue_signature(io_stream &catalogue, io_stream &signature,
                                const ConnectionSettings &connection);
