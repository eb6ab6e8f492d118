// The MD5 digest of a whole file, read once in pieces.
#pragma once

#include <cstdint>
#include <functional>

class io_stream;
class MD5Sum;

// Reads stream from its current position to its end in 16 KiB pieces into a fresh computation,
// calling progress (position, size) after each piece. False when a read failed.
bool md5_of_stream(io_stream &stream, MD5Sum &digest,
                   const std::function<void(int64_t position, int64_t size)> &progress = nullptr);
