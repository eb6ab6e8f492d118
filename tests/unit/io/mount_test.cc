#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/mount.h"
#include "test_log.h"

namespace {

MountTable table_from(const std::string &text, const std::string &root = "C:\\root") {
  MountTable table;
  table.set_root(root);
  table.add_mount_text(text.data(), text.size());
  table.finish_mount_text();
  table.add_default_mounts();
  return table;
}

std::vector<std::string> described(const MountTable &table) {
  std::vector<std::string> result;
  for (const MountEntry &entry : table.entries())
    result.push_back(entry.posix + "=" + entry.native);
  return result;
}

} // namespace

TEST(MountTable, EmptyMountFileGivesRootAndDefaults) {
  EXPECT_EQ(described(table_from("")),
            (std::vector<std::string>{"/=C:\\root", "/usr/bin=C:\\root\\bin", "/usr/lib=C:\\root\\lib"}));
}

TEST(MountTable, ParsesMountLines) {
  const std::string text = "# comment\n"
                           "   \t\n"
                           "D:/My\\040Data/bin /usr/bin ntfs binary 0 0\r\n"
                           "E:/x /mnt/x\n"        // no type: ignored
                           "E:/y /mnt/y zeldrive\n" // drive mounts are the environment's own
                           "\tF:/first /data ntfs\n"
                           "G:/second /data ntfs\n"
                           "H:/space\\040point /a\\040b ntfs"; // last line without its end
  EXPECT_EQ(described(table_from(text)),
            (std::vector<std::string>{"/=C:\\root", "/usr/bin=D:\\My Data\\bin", "/data=G:\\second",
                                      "/a b=H:\\space point", "/usr/lib=C:\\root\\lib"}));
}

TEST(MountTable, LinesMaySpanChunks) {
  const std::string text = "D:/one /one ntfs\r\nD:/two /two ntfs\n";
  MountTable table;
  table.set_root("C:\\root");
  for (char c : text)
    table.add_mount_text(&c, 1);
  table.finish_mount_text();
  EXPECT_EQ(described(table), (std::vector<std::string>{"/=C:\\root", "/one=D:\\one", "/two=D:\\two"}));
}

TEST(MountTable, FullTableIgnoresFurtherLines) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "D:/d" + std::to_string(i) + " /m" + std::to_string(i) + " ntfs\n";
  MountTable table = table_from(text);
  EXPECT_EQ(table.entries().size(), MountTable::kCapacity);
  EXPECT_EQ(table.entries().back().posix, "/m253");
}

TEST(MountTable, MapsPosixPaths) {
  MountTable table = table_from("D:/data /data ntfs\nE:/c /cyg/c: ntfs\nF:/t /trail/ ntfs\n", "C:\\zelvan64");
  const std::pair<const char *, const char *> cases[] = {
      {"/etc/setup", "C:\\zelvan64/etc/setup"},
      {"/", "C:\\zelvan64"},
      {"/usr/bin/ls", "C:\\zelvan64\\bin/ls"},
      {"/USR/BIN/ls", "C:\\zelvan64\\bin/ls"},
      {"/usr/bin", "C:\\zelvan64\\bin"},
      // Continuing the last name of a mount point is not inside it.
      {"/usr/binaries", "C:\\zelvan64/usr/binaries"},
      {"/data\\x", "D:\\data\\x"},
      {"/cyg/c:x", "E:\\cx"},
      {"/trail", "F:\\t"},
      {"/trail/x", "F:\\t/x"},
      {"/trail/", "F:\\t"},
      {"//server/share", ""},
      {"relative", ""},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(table.to_native(c.first), c.second) << c.first;
  EXPECT_EQ(MountTable().to_native("/etc"), "");

  // A drive's root as the install root or a mount's target keeps its single separator.
  MountTable drive = table_from("D:\\ /d ntfs\n", "C:\\");
  EXPECT_EQ(drive.to_native("/var/log"), "C:\\var/log");
  EXPECT_EQ(drive.to_native("/"), "C:\\");
  EXPECT_EQ(drive.to_native("/d/x"), "D:\\x");
}

// Paths are the same file exactly when the file system resolves them to one: through the mounts,
// with either separator, and without regard to case as Windows upcases names.
TEST(MountTable, KeysAreEqualForEverySpellingOfOneFile) {
  MountTable table = table_from("D:/data /data ntfs\n", "C:\\zelvan64\\");
  const std::vector<std::vector<std::string>> same = {
      {"/usr/bin/ls.exe", "/bin/ls.exe", "/USR/BIN/LS.EXE", "/bin/LS.exe"},
      {"/usr/lib/", "/lib", "/usr/lib"},
      {"/\xc3\x89t\xc3\xa9/x", "/\xc3\xa9t\xc3\xa9/X", "/\xc3\x89T\xc3\x89/x"},
      {"/data/a", "/DATA\\a"},
      {"/", "/"},
  };
  std::vector<std::string> keys;
  for (const auto &spellings : same) {
    for (const std::string &spelling : spellings)
      EXPECT_EQ(table.file_system_key(spelling), table.file_system_key(spellings[0])) << spelling;
    keys.push_back(table.file_system_key(spellings[0]));
  }
  EXPECT_EQ(keys[0], "\\\\?\\C:\\ZELVAN64\\BIN\\LS.EXE");
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j)
      EXPECT_NE(keys[i], keys[j]);
  // Not the same file: another name, a name only one mount point's prefix, a letter that Windows
  // does not upcase to its neighbour.
  EXPECT_NE(table.file_system_key("/usr/binx/ls.exe"), table.file_system_key("/binx/ls.exe"));
  EXPECT_NE(table.file_system_key("/data2/a"), table.file_system_key("/data/a"));
  EXPECT_NE(table.file_system_key("/stra\xc3\x9f" "e"), table.file_system_key("/STRASSE"));
}

TEST(Mounts, OverrideAndDefaultRoot) {
  // The administrator test logs on Windows.
  QuietStdout quiet;
  fresh_test_log();
  read_mounts("D:\\chosen");
  EXPECT_EQ(get_root_dir(), "D:\\chosen");
  EXPECT_EQ(to_native_path("/usr/lib/x"), "D:\\chosen\\lib/x");

  read_mounts("", false);
  EXPECT_EQ(get_root_dir(), "C:\\zelvan");
  read_mounts("", true);
  EXPECT_EQ(get_root_dir(), "C:\\zelvan64");
}
