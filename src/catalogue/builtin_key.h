// The public key every catalogue verification trusts, as libgcrypt S-expression text.
#pragma once

#include <cstddef>

const char *builtin_key_text();
size_t builtin_key_length();
