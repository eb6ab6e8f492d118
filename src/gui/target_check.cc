#include "gui/target_check.h"

#include <cstdio>

#include "gui/opening_pages.h"

const char *const kTargetLibrary = "bin\\zelvan1.dll";
const char *const kTargetProgram = "bin\\zelcheck.exe";

namespace {

uint32_t little_endian(const unsigned char *bytes, size_t count) {
  uint32_t value = 0;
  for (size_t i = count; i-- > 0;)
    value = (value << 8) | bytes[i];
  return value;
}

} // namespace

ImageWidth pe_image_width(const ReadAt &read) {
  unsigned char dos[64];
  if (read(0, dos, sizeof dos) != sizeof dos || dos[0] != 'M' || dos[1] != 'Z')
    return ImageWidth::unknown;
  const uint32_t nt_headers = little_endian(dos + 0x3C, 4);
  unsigned char nt[6];
  if (read(nt_headers, nt, sizeof nt) != sizeof nt || nt[0] != 'P' || nt[1] != 'E' || nt[2] != 0 || nt[3] != 0)
    return ImageWidth::unknown;
  switch (little_endian(nt + 4, 2)) {
  case 0x14C:
    return ImageWidth::bits32;
  case 0x8664:
    return ImageWidth::bits64;
  default:
    return ImageWidth::other;
  }
}

bool is_target_mismatch(ImageWidth installed, bool is_64bit) {
  switch (installed) {
  case ImageWidth::unknown:
    return false;
  case ImageWidth::bits32:
    return is_64bit;
  case ImageWidth::bits64:
    return !is_64bit;
  default:
    return true;
  }
}

std::string target_mismatch_text(bool is_64bit) {
  const std::string format =
      std::string("You're trying to install a %s bit version of Zelvan into a directory\ncontaining a %s bit "
                  "version of Zelvan.  Continuing to do so would\nbreak the existing installation.\n\nEither run ") +
      kProjectSite +
      "setup-%s.exe to update your\nexisting %s bit installation of Zelvan, or choose another directory\nfor your "
      "%s bit installation.";
  const char *ours = is_64bit ? "64" : "32";
  const char *theirs = is_64bit ? "32" : "64";
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), ours, theirs, is_64bit ? "x86" : "x86_64", theirs, ours);
  return text;
}
