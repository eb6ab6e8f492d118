// The program's check of a mirror's catalogue: the keys the command line gives, the -K files
// fetched from their URLs.
#pragma once

#include <memory>
#include <string>

#include "catalogue/signature_check.h"
#include "frame/win32_types.h"

struct ConnectionSettings;
class RetrievalDisplay;
class io_stream;

// Fetches a -K public key file whole into memory over the connection, shown on the display (which
// must outlive the fetch); nullptr when it could not be had.
KeyFileFetch public_key_fetch(const ConnectionSettings &connection, RetrievalDisplay &display);

// The check of CatalogueVerifier::verify with the command line's keys, by one verifier for the
// whole process; the -K files come over the connection, shown on the display.
bool verify_catalogue_signature(io_stream &catalogue, io_stream &signature, const KeyOptions &keys,
                                const ConnectionSettings &connection, RetrievalDisplay &display);
