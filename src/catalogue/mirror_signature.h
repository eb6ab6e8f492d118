// The program's check of a mirror's catalogue: the keys the command line gives, the -K files
// fetched from their URLs.
#pragma once

#include <memory>
#include <string>

#include "frame/win32_types.h"

class io_stream;

// A -K public key file, fetched whole into memory; nullptr when it could not be had.
std::unique_ptr<io_stream> fetch_public_key_file(const std::string &url);

// The check of CatalogueVerifier::verify with the command line's keys, by one verifier for the
// whole process.
bool verify_catalogue_signature(io_stream &catalogue, io_stream &signature, HWND owner);
