// The target check on real files: the library's headers read through the native interface, the
// small program's type asked of the system.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "frame/utf8.h"
#include "gui/root_page_win32.h"
#include "remove_tree_win32.h"

namespace {

namespace fs = std::filesystem;

class InstalledWidthTest : public ::testing::Test {
protected:
  InstalledWidthTest() {
    std::random_device random;
    do
      root_ = fs::temp_directory_path() / ("zelvan width " + std::to_string(random()));
    while (!fs::create_directory(root_));
    fs::create_directories(root_ / "bin");
  }
  ~InstalledWidthTest() override { scratch::remove_tree(root_); }

  void write(const std::string &name, const std::string &bytes) {
    std::ofstream(root_ / "bin" / name, std::ios::binary) << bytes;
  }
  ImageWidth width() const { return installed_target_width(wide_to_utf8(root_.wstring())); }

  // An i386 image's headers, the NT headers where a long DOS stub puts them.
  static std::string i386_headers() {
    std::string image(0x200, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    image[0x3C] = static_cast<char>(0xE8);
    image.replace(0xE8, 6, std::string("PE\0\0\x4c\x01", 6));
    return image;
  }

  fs::path root_;
};

} // namespace

TEST_F(InstalledWidthTest, LibraryThenProgramThenNothing) {
  EXPECT_EQ(width(), ImageWidth::unknown) << "no installation: any root passes";

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  fs::copy_file(self, root_ / "bin" / "zelcheck.exe");
  EXPECT_EQ(width(), ImageWidth::bits64) << "the system's word on the program";

  write("zelvan1.dll", i386_headers());
  EXPECT_EQ(width(), ImageWidth::bits32) << "the library comes first";

  // A library that cannot be read as an image leaves the decision to the program.
  write("zelvan1.dll", "not an image");
  EXPECT_EQ(width(), ImageWidth::bits64);
  fs::remove(root_ / "bin" / "zelvan1.dll");
  fs::create_directory(root_ / "bin" / "zelvan1.dll");
  EXPECT_EQ(width(), ImageWidth::bits64);
}
