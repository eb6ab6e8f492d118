// The check of a catalogue against its detached OpenPGP signature.
#pragma once

#include "frame/win32_types.h"

class io_stream;

// True when a key this run trusts verifies signature over the catalogue's bytes.
bool verify_catalogue_signature(io_stream &catalogue, io_stream &signature, HWND owner);
