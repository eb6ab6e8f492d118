// A key as the one line "extrakeys" keeps: the S-expression in text form, its octet strings in
// base64 rather than hex, since the settings file takes "#" for the start of a comment.
#pragma once

#include <string>

#include <gcrypt.h>

std::string key_line(gcry_sexp_t key);
