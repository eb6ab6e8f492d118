#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/target_check.h"

namespace {

// The headers of an image as far as the check reads them: "MZ", the offset of the NT headers at
// 0x3C, and there "PE\0\0" and the machine.
std::string pe_header(uint16_t machine, uint32_t nt_offset = 0x80, const char *signature = "PE\0\0") {
  std::string image(nt_offset + 24, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  for (int i = 0; i < 4; ++i)
    image[0x3C + i] = static_cast<char>(nt_offset >> (8 * i));
  std::memcpy(&image[nt_offset], signature, 4);
  image[nt_offset + 4] = static_cast<char>(machine & 0xFF);
  image[nt_offset + 5] = static_cast<char>(machine >> 8);
  return image;
}

// Only the DOS header, pointing past the end of the file.
std::string dos_header_pointing_to(uint32_t nt_offset) {
  std::string image(64, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  for (int i = 0; i < 4; ++i)
    image[0x3C + i] = static_cast<char>(nt_offset >> (8 * i));
  return image;
}

ImageWidth width_of(const std::string &image) {
  return pe_image_width([&image](uint64_t offset, void *buffer, size_t length) -> size_t {
    if (offset >= image.size())
      return 0;
    const size_t n = std::min<size_t>(length, image.size() - offset);
    std::memcpy(buffer, image.data() + offset, n);
    return n;
  });
}

} // namespace

TEST(TargetCheck, ImageHeadersGiveTheWidth) {
  struct Case {
    const char *name;
    std::string image;
    ImageWidth width;
  } cases[] = {
      {"x86-64", pe_header(0x8664), ImageWidth::bits64},
      {"i386", pe_header(0x14C), ImageWidth::bits32},
      // The NT headers lie wherever the DOS header says, not at a fixed place.
      {"i386 with a long DOS stub", pe_header(0x14C, 0xF8), ImageWidth::bits32},
      {"x86-64 right after the DOS header", pe_header(0x8664, 0x40), ImageWidth::bits64},
      {"another processor", pe_header(0xAA64), ImageWidth::other},
      {"truncated in the NT headers", pe_header(0x8664).substr(0, 0x83), ImageWidth::unknown},
      {"truncated in the DOS header", pe_header(0x8664).substr(0, 40), ImageWidth::unknown},
      {"no PE signature", pe_header(0x14C, 0x80, "NE\0\0"), ImageWidth::unknown},
      {"no MZ", "ZM" + pe_header(0x14C).substr(2), ImageWidth::unknown},
      {"NT headers past the end", dos_header_pointing_to(0xFFFFFFF0u), ImageWidth::unknown},
      {"empty or unreadable", "", ImageWidth::unknown},
  };
  for (const Case &c : cases)
    EXPECT_EQ(width_of(c.image), c.width) << c.name;
}

TEST(TargetCheck, OnlyAnInstallationOfTheOtherWidthIsAMismatch) {
  struct Case {
    ImageWidth installed;
    bool is_64bit, mismatch;
  } cases[] = {
      {ImageWidth::unknown, true, false}, {ImageWidth::unknown, false, false}, {ImageWidth::bits32, true, true},
      {ImageWidth::bits32, false, false}, {ImageWidth::bits64, true, false},   {ImageWidth::bits64, false, true},
      {ImageWidth::other, true, true},    {ImageWidth::other, false, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(is_target_mismatch(c.installed, c.is_64bit), c.mismatch)
        << static_cast<int>(c.installed) << " " << c.is_64bit;
}

TEST(TargetCheck, MismatchTextNamesBothWidthsAndTheOtherProgram) {
  const std::string ours = target_mismatch_text(true);
  EXPECT_EQ(ours.find("You're trying to install a 64 bit version of Zelvan into a directory\ncontaining a 32 bit "
                      "version of Zelvan."),
            0u);
  EXPECT_NE(ours.find("Either run https://zelvan.org/setup-x86.exe to update your\nexisting 32 bit installation"),
            std::string::npos);
  EXPECT_NE(ours.find("for your 64 bit installation."), std::string::npos);
  const std::string theirs = target_mismatch_text(false);
  EXPECT_NE(theirs.find("setup-x86_64.exe to update your\nexisting 64 bit installation"), std::string::npos);
  EXPECT_LE(ours.size(), 511u);
}
