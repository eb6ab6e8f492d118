// Is the installation already under a root built for the other processor width? Its main library
// (or, failing that, a small program beside it) says which processor it was built for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class ImageWidth {
  unknown, // nothing readable there: no installation to break
  bits32,  // i386
  bits64,  // x86-64
  other,   // an image for some other processor
};

// Reads up to length bytes at offset; returns how many were read.
using ReadAt = std::function<size_t(uint64_t offset, void *buffer, size_t length)>;

// The processor an image is built for, from its headers: "MZ", the offset of the NT headers at
// 0x3C, "PE\0\0" there and the machine field after it. Anything short of that is unknown.
ImageWidth pe_image_width(const ReadAt &read);

// Unknown never is; 32 bits are for a 32-bit run, 64 bits for a 64-bit run, nothing else fits.
bool is_target_mismatch(ImageWidth installed, bool is_64bit);

// The text of the box that refuses such a root (at most 511 characters).
std::string target_mismatch_text(bool is_64bit);

// The files of an installation that tell its width, relative to the root.
extern const char *const kTargetLibrary;
extern const char *const kTargetProgram;
