#include "install/desktop_setup.h"
#include "install/start_batch.h"

#include <gtest/gtest.h>

namespace {

TEST(StartBatch, QuotesTheBinDirectoryAndNamesADriveOnlyForDriveRoots) {
  const struct {
    const char *root;
    const char *text;
  } cases[] = {
      {"C:\\Zelvan", "@echo off\r\n\r\nC:\r\nchdir \"C:\\Zelvan\\bin\"\r\n\r\nbash --login -i\r\n"},
      {"C:\\", "@echo off\r\n\r\nC:\r\nchdir \"C:\\bin\"\r\n\r\nbash --login -i\r\n"},
      // Quoted, "&" and "^" are plain characters; "%" is doubled, or cmd.exe would expand it.
      {"D:\\a&b^c%d", "@echo off\r\n\r\nD:\r\nchdir \"D:\\a&b^c%%d\\bin\"\r\n\r\nbash --login -i\r\n"},
      {"d:/x y/%PATH%/", "@echo off\r\n\r\nd:\r\nchdir \"d:\\x y\\%%PATH%%\\bin\"\r\n\r\nbash --login -i\r\n"},
      // cmd.exe cannot chdir to a share: pushd maps a drive for it.
      {"\\\\server\\share\\z", "@echo off\r\n\r\npushd \"\\\\server\\share\\z\\bin\"\r\n\r\nbash --login -i\r\n"},
  };
  for (const auto &c : cases) {
    std::string text;
    EXPECT_TRUE(start_batch_text(c.root, "C:\\SHORT~1", text)) << c.root;
    EXPECT_EQ(text, c.text) << c.root;
  }
}

// cmd.exe reads the file in the console's code page: a root whose name is not ASCII goes by its
// short name, or, without an ASCII one, switches the console to UTF-8 before it is named.
TEST(StartBatch, NamesARootOutsideASCIIInAFormEveryCodePageReads) {
  const struct {
    const char *root, *short_root, *text;
  } cases[] = {
      {"C:\\Zelv\xc3\xa4n", "C:\\ZELV~WIS", "@echo off\r\n\r\nC:\r\nchdir \"C:\\ZELV~WIS\\bin\"\r\n\r\nbash --login -i\r\n"},
      {"D:\\\xd0\x96&%x%", "D:\\1&%X%~1",
       "@echo off\r\n\r\nD:\r\nchdir \"D:\\1&%%X%%~1\\bin\"\r\n\r\nbash --login -i\r\n"},
      {"C:\\Zelv\xc3\xa4n", "", // no short names on that volume
       "@echo off\r\n\r\nchcp 65001 >nul\r\n\r\nC:\r\nchdir \"C:\\Zelv\xc3\xa4n\\bin\"\r\n\r\nbash --login -i\r\n"},
      {"C:\\Zelv\xc3\xa4n", "C:\\Zelv\xc3\xa4n", // the system gave the long name back
       "@echo off\r\n\r\nchcp 65001 >nul\r\n\r\nC:\r\nchdir \"C:\\Zelv\xc3\xa4n\\bin\"\r\n\r\nbash --login -i\r\n"},
      {"\\\\server\\sh\xc3\xa4re", "",
       "@echo off\r\n\r\nchcp 65001 >nul\r\n\r\npushd \"\\\\server\\sh\xc3\xa4re\\bin\"\r\n\r\nbash --login -i\r\n"},
  };
  for (const auto &c : cases) {
    std::string text;
    EXPECT_TRUE(start_batch_text(c.root, c.short_root, text)) << c.root;
    EXPECT_EQ(text, c.text) << c.root << " " << c.short_root;
  }
}

TEST(StartBatch, RefusesARootNoBatchLineCanHold) {
  for (const char *root : {"", "C:\\a\"&calc&\"", "C:\\a\r\ncalc", "C:\\a\ncalc", "C:\\a\x1a"}) {
    std::string text = "old";
    EXPECT_FALSE(start_batch_text(root, "C:\\SHORT~1", text)) << root;
    EXPECT_EQ(text, "");
  }
}

TEST(DesktopSetup, WindowsPaths) {
  const std::pair<const char *, const char *> cases[] = {
      {"C:\\Zelvan/bin/mintty", "C:\\Zelvan\\bin\\mintty"},
      {"C:\\/bin/mintty", "C:\\bin\\mintty"},
      {"C:\\", "C:\\"},
      {"C:/Zelvan//", "C:\\Zelvan"},
      {"\\\\server\\share\\\\z\\", "\\\\server\\share\\z"},
      {"//server/share", "\\\\server\\share"},
  };
  for (const auto &[path, expected] : cases)
    EXPECT_EQ(windows_path(path), expected) << path;
  EXPECT_EQ(windows_path_in("C:\\", "bin"), "C:\\bin");
  EXPECT_EQ(windows_path_in("C:\\Users\\Jörg\\Desktop\\", "Zelvan"), "C:\\Users\\Jörg\\Desktop\\Zelvan");
  EXPECT_EQ(shortcut_file("C:\\ProgramData\\Start Menu\\Programs\\Zelvan", shortcut_title(true)),
            "C:\\ProgramData\\Start Menu\\Programs\\Zelvan\\Zelvan64 Terminal.lnk");
  EXPECT_EQ(shortcut_title(false), "Zelvan Terminal");
}

TEST(DesktopSetup, OnlyAnIconFileLargerThanTheOldOnesIsKept) {
  EXPECT_FALSE(icon_file_kept(0));
  EXPECT_FALSE(icon_file_kept(7022));
  EXPECT_TRUE(icon_file_kept(7023));
}

} // namespace
