#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/io_stream.h"
#include "io/io_stream_file.h"
#include "io/mount.h"
#include "test_log.h"

namespace fs = std::filesystem;

namespace {

std::wstring wide(const std::string &text) { return fs::path(text).wstring(); }

// Succeeds only if one write call takes the whole text. The stream is destroyed on return, so the
// file is closed and can be read back at once.
bool write_url(const std::string &url, const std::string &text, const char *mode = "wb") {
  std::unique_ptr<io_stream> out = io_stream::open(url, mode, 0644);
  if (!out)
    return false;
  return out->write(text.data(), text.size()) == static_cast<int64_t>(text.size());
}

// Reads pieces of up to 256 bytes until read returns zero or less. A URL that can't be opened
// gives the same empty string as an empty file, so the tests compare with text that isn't empty.
std::string read_url(const std::string &url) {
  std::unique_ptr<io_stream> in = io_stream::open(url, "rb", 0);
  std::string text;
  char buffer[256];
  int64_t got;
  while (in && (got = in->read(buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  return text;
}

// Asks Windows directly, so the answer doesn't depend on the provider under test. A path that
// doesn't exist gives INVALID_FILE_ATTRIBUTES.
DWORD attributes_of(const std::wstring &path) { return GetFileAttributesW(path.c_str()); }

// A scratch install root on a real disk, used as the mount table's root.
class FileProviders : public ::testing::Test {
protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends its result with a backslash, so the name is appended directly. The process
    // id keeps parallel runs apart, and the test name keeps the tests of one run apart.
    root = std::string(temp) + "zelvan_files_" + std::to_string(GetCurrentProcessId()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A directory left by an earlier process with the same id would spoil tests that need names to
    // be free, so it goes first.
    fs::remove_all(root);
    fs::create_directories(root);
    read_mounts(root);
  }
  void TearDown() override {
    // The overload with an error code keeps a failed deletion, for example of a file still held
    // open, from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string file_url(const std::string &relative) const { return "file://" + root + "\\" + relative; }

  QuietStdout quiet;
  // GoogleTest builds a new fixture object for each test, so fresh_test_log is called once per
  // test, before SetUp. The fixture refers to the log and doesn't own it.
  TestLog &log = fresh_test_log();
  std::string root;
};

} // namespace

TEST_F(FileProviders, SchemesIgnoreCaseAndLinesAreRead) {
  ASSERT_TRUE(write_url(file_url("lines.txt"), "a\r\nb\n\nc"));
  EXPECT_EQ(io_stream::exists("FILE://" + root + "\\lines.txt"), 1);
  EXPECT_EQ(io_stream::exists("ZelFile:///lines.txt"), 1);

  std::unique_ptr<io_stream> in = io_stream::open("ZELFILE:///lines.txt", "rt", 0);
  ASSERT_TRUE(in);
  std::vector<std::string> lines;
  char buffer[16];
  // The text mixes "\r\n", "\n", an empty line and a last line without an ending. gets drops both
  // kinds of ending and still delivers the empty line as "", so an empty buffer must not be taken
  // for the end.
  while (in->gets(buffer, sizeof buffer))
    lines.push_back(buffer);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(FileProviders, WrittenDataIsForcedToDisk) {
  std::unique_ptr<io_stream> out = io_stream::open(file_url("synced"), "wb", 0644);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->write("durable", 7), 7);
  EXPECT_EQ(out->sync(), 0);
  // Closes the stream first, so that the comparison sees the file as a finished writer leaves it.
  out.reset();
  EXPECT_EQ(read_url(file_url("synced")), "durable");
  // A stream serving only its path has no file to force.
  io_stream_file path_only(root + "\\synced", "", 0);
  EXPECT_NE(path_only.sync(), 0);
}

TEST_F(FileProviders, PosixSpellingsReachTheSameFile) {
  // PATH_TO_FILE makes etc and etc\setup but not x, which gives the next write a directory to go
  // into.
  ASSERT_EQ(io_stream::mkpath_p(PATH_TO_FILE, "zelfile:///etc/setup/x", 0755), 0);
  ASSERT_TRUE(write_url("zelfile:///etc/setup/installed.db", "db"));
  // A missing leading slash, doubled slashes and a "." component must all lead to the same file
  // below the root.
  for (const char *spelling : {"etc/setup/installed.db", "//etc//setup/installed.db", "/etc/./setup/installed.db"})
    EXPECT_EQ(read_url(std::string("zelfile://") + spelling), "db") << spelling;
  EXPECT_EQ(read_url(file_url("etc\\setup\\installed.db")), "db");

  // ".." stops at the root, as it does for the environment's own programs.
  ASSERT_TRUE(write_url("zelfile:///..\\escaped", "inside"));
  EXPECT_EQ(read_url(file_url("escaped")), "inside");
  // Looks beside the scratch directory, where the file would have landed if ".." had been handed
  // on to Windows unresolved.
  EXPECT_EQ(attributes_of(wide(fs::path(root).parent_path().string() + "\\escaped")), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileProviders, ForbiddenCharactersRoundTripByPosixName) {
  ASSERT_TRUE(write_url("zelfile:///a:b?c", "odd"));
  EXPECT_EQ(read_url("zelfile:///a:b?c"), "odd");
  EXPECT_EQ(io_stream::exists("zelfile:///a:b?c"), 1);
  std::wstring on_disk = wide(root) + L"\\a\uF03Ab\uF03Fc";
  EXPECT_NE(attributes_of(on_disk), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileProviders, ExistsSeesDirectoriesOnlyThroughTheRoot) {
  ASSERT_EQ(io_stream::mkpath_p(PATH_TO_DIR, "zelfile:///usr/share", 0755), 0);
  EXPECT_EQ(io_stream::exists(file_url("usr\\share")), 0);
  EXPECT_EQ(io_stream::exists("zelfile:///usr/share"), 1);
  EXPECT_EQ(io_stream::exists("zelfile:///usr/nothing"), 0);
  EXPECT_EQ(io_stream::exists(file_url("nothing")), 0);
}

TEST_F(FileProviders, RemovingDirectoriesMovesThemOutOfTheWay) {
  ASSERT_EQ(io_stream::mkpath_p(PATH_TO_DIR, "zelfile:///d/inner", 0755), 0);
  // Takes the first candidate name in advance, so the search for a free one has to go on from
  // "dold-1" to "dold-2".
  ASSERT_EQ(io_stream::mkpath_p(PATH_TO_DIR, "zelfile:///dold-1", 0755), 0);
  EXPECT_EQ(io_stream::remove("zelfile:///d"), 0);
  EXPECT_EQ(log.messages().back(), "warning: moving directory \"/d\" out of the way to " + root + "/dold-2");
  EXPECT_EQ(io_stream::exists("zelfile:///d"), 0);
  // The directory is renamed whole: inner is still inside it under the new name.
  EXPECT_EQ(io_stream::exists("zelfile:///dold-2/inner"), 1);

  // Through its native name the same move is reported as a failure.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(io_stream::remove(file_url("dold-2")), 1);
  ::testing::internal::GetCapturedStderr();
  // Despite the result 1 the move has happened: "dold-2" plus "old-1" gives "dold-2old-1", with
  // its content intact.
  EXPECT_EQ(io_stream::exists("zelfile:///dold-2old-1/inner"), 1);

  // A read-only file is removed; a missing one counts as removed.
  ASSERT_TRUE(write_url(file_url("ro"), "x"));
  // Windows normally refuses to delete a file with this attribute, so remove has to deal with it
  // before deleting.
  SetFileAttributesW(wide(root + "\\ro").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(io_stream::remove(file_url("ro")), 0);
  EXPECT_EQ(attributes_of(wide(root + "\\ro")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(io_stream::remove(file_url("ro")), 0);
  // An empty path is an error and not a missing file, hence 1 where the missing file above gave 0.
  EXPECT_EQ(io_stream::remove("zelfile://"), 1);
}

TEST_F(FileProviders, SymbolicLinksAreSystemFiles) {
  ASSERT_EQ(io_stream::mklink("zelfile:///link", "zelfile://../12345", IO_STREAM_SYMLINK), 0);
  const std::wstring link = wide(root + "\\link");
  // Wine reports every file as archived as well.
  EXPECT_EQ(attributes_of(link) & ~FILE_ATTRIBUTE_ARCHIVE, static_cast<DWORD>(FILE_ATTRIBUTE_SYSTEM));
  // The content is "!<symlink>" (10 characters), the target exactly as given after the scheme (8
  // characters) and a closing zero: 10 + 8 + 1 = 19 bytes, the size checked next. The "../" is
  // stored and not resolved.
  EXPECT_EQ(read_url("zelfile:///link"), std::string("!<symlink>../12345", 18) + '\0');
  EXPECT_EQ(fs::file_size(link), 19u);
  // Never over an existing file.
  EXPECT_EQ(io_stream::mklink("zelfile:///link", "zelfile://other", IO_STREAM_SYMLINK), 1);
  EXPECT_EQ(io_stream::mklink(file_url("native"), "file://", IO_STREAM_SYMLINK), 1);
  EXPECT_EQ(io_stream::mklink(file_url("native"), "file://x", IO_STREAM_HARDLINK), 1);
}

TEST_F(FileProviders, HardLinksShareTheContent) {
  ASSERT_TRUE(write_url("zelfile:///original", "shared"));
  ASSERT_EQ(io_stream::mklink("zelfile:///second", "zelfile:///original", IO_STREAM_HARDLINK), 0);
  EXPECT_EQ(read_url("zelfile:///second"), "shared");
  ASSERT_TRUE(write_url("zelfile:///original", "more", "ab"));
  // The text was appended through the other name. Had mklink made a copy, this would still read
  // "shared".
  EXPECT_EQ(read_url("zelfile:///second"), "sharedmore");

  // Linking a missing file falls back to the copy, which cannot read it either.
  EXPECT_EQ(io_stream::mklink("zelfile:///third", "zelfile:///missing", IO_STREAM_HARDLINK), 1);
  EXPECT_EQ(log.messages().back(), "could not open /missing for reading in mklink");
  // The failed copy must not leave an empty file under the new name.
  EXPECT_EQ(io_stream::exists("zelfile:///third"), 0);
}

TEST_F(FileProviders, MoveReplacesAndSizeAndTimesWorkWithoutOpening) {
  ASSERT_TRUE(write_url("zelfile:///from", "12345"));
  ASSERT_TRUE(write_url("zelfile:///to", "old"));
  EXPECT_EQ(io_stream::move("zelfile:///from", "zelfile:///to"), 0);
  EXPECT_EQ(read_url("zelfile:///to"), "12345");
  // The first move took the source away, so repeating it fails with -1.
  EXPECT_EQ(io_stream::move("zelfile:///from", "zelfile:///to"), -1);
  EXPECT_EQ(io_stream::move(file_url("to"), file_url("renamed")), 0);

  // An empty mode opens nothing but serves the size and the modification time.
  std::unique_ptr<io_stream> stat = io_stream::open(file_url("renamed"), "", 0);
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->get_size(), 5u);
  EXPECT_EQ(stat->read(nullptr, 0), 0);
  EXPECT_EQ(stat->set_mtime(0), 0);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(wide(root + "\\renamed").c_str(), GetFileExInfoStandard, &data));
  // FILETIME holds the time as two 32-bit halves. They are copied one by one, because a FILETIME
  // need not be aligned for access as a single 64-bit number.
  ULARGE_INTEGER written;
  written.LowPart = data.ftLastWriteTime.dwLowDateTime;
  written.HighPart = data.ftLastWriteTime.dwHighDateTime;
  // FILETIME counts steps of 100 ns from 1601. The 11644473600 seconds up to 1970, times 10000000,
  // give this number.
  EXPECT_EQ(written.QuadPart, 116444736000000000ULL); // 1970-01-01 00:00:00 UTC

  // Opening with an empty mode succeeds even for a missing file. A size of 0 therefore can't tell
  // missing from empty, and here it's the 1 from set_mtime that shows the difference.
  std::unique_ptr<io_stream> missing = io_stream::open(file_url("missing"), "", 0);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->get_size(), 0u);
  EXPECT_EQ(missing->set_mtime(0), 1);
  // Seeking needs an open file, which a stream without a mode doesn't have.
  EXPECT_EQ(missing->seek(0, IO_SEEK_SET), -1);
  EXPECT_EQ(missing->error(), EBADF);
}

TEST_F(FileProviders, StreamsSeekPeekAndAppend) {
  ASSERT_TRUE(write_url(file_url("s"), "abc"));
  ASSERT_TRUE(write_url(file_url("s"), "def", "at"));
  std::unique_ptr<io_stream> in = io_stream::open(file_url("s"), "rb", 0);
  ASSERT_TRUE(in);
  char buffer[4] = {};
  // The file now holds "abcdef". From offset 2 peek sees "cde" and leaves the position at 2; one
  // before the end is offset 5, so a read of 4 gets just the "f".
  EXPECT_EQ(in->seek(2, IO_SEEK_SET), 0);
  EXPECT_EQ(in->peek(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "cde");
  EXPECT_EQ(in->tell(), 2);
  EXPECT_EQ(in->seek(-1, IO_SEEK_END), 0);
  EXPECT_EQ(in->read(buffer, 4), 1);
  EXPECT_EQ(buffer[0], 'f');
  // Text mode keeps "\n": the files are read by the environment's own programs.
  ASSERT_TRUE(write_url(file_url("t"), "x\n", "wt"));
  // The C library's text mode on Windows would write "\r\n" and make this 3 bytes.
  EXPECT_EQ(fs::file_size(wide(root + "\\t")), 2u);
}

TEST_F(FileProviders, FailedOpensReportTheReason) {
  struct Case {
    std::string path, mode;
    int error;
  };
  // "xb" lacks a leading r, w or a, "rbx" asks for exclusive creation while reading, and "wq" has
  // an unknown letter. They fail with EINVAL although x is missing, so the mode is judged before
  // the file. The second case shows that opening for writing doesn't make parent directories.
  const Case cases[] = {
      {root + "\\missing", "rb", ENOENT},
      {root + "\\missing\\deeper", "wb", ENOENT},
      {root + "\\x", "xb", EINVAL},
      {root + "\\x", "rbx", EINVAL},
      {root + "\\present", "wbx", EEXIST},
      {root + "\\x", "wq", EINVAL},
      {"", "rb", EINVAL},
      {root, "rb", EACCES}, // a directory
      {root + "\\" + std::string(40000, 'n'), "wb", ENAMETOOLONG},
  };
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the loop needs it.
  std::ofstream(root + "\\present") << "kept";
  for (const Case &c : cases) {
    // The stream object itself keeps the reason for the failure, while io_stream::open turns the
    // same failure into a null pointer.
    io_stream_file stream(c.path, c.mode, 0644);
    EXPECT_EQ(stream.error(), c.error) << c.path.substr(0, 80) << " " << c.mode;
    EXPECT_FALSE(io_stream::open("file://" + c.path, c.mode, 0644)) << c.mode;
  }
  // None of the refused modes may have created the file.
  EXPECT_EQ(attributes_of(wide(root + "\\x")), INVALID_FILE_ATTRIBUTES);

  EXPECT_FALSE(io_stream::open("zelfile://", "rb", 0));
  EXPECT_EQ(log.messages().back(), "io_stream_zelfile: Bad parameters");
  EXPECT_FALSE(io_stream::open("zelfile:///missing", "rb", 0));
  EXPECT_EQ(log.messages().back(), "io_stream_zelfile: fopen(/missing) failed 2 No such file or directory");
  // An exclusive create finds a name in use without calling that a failure.
  const size_t logged = log.messages().size();
  EXPECT_FALSE(io_stream::open("zelfile:///present", "wbx", 0644));
  EXPECT_EQ(log.messages().size(), logged);
  EXPECT_TRUE(io_stream::open("zelfile:///absent", "wbx", 0644));
}

TEST_F(FileProviders, OverLongPathsFailAndTouchNothing) {
  ASSERT_TRUE(write_url(file_url("kept"), "x"));
  // Longer than the roughly 32767 characters that Windows allows even for extended paths.
  const std::string long_name = std::string(40000, 'n');
  const std::string native = file_url(long_name), posix = "zelfile:///" + long_name;
  for (const std::string &url : {native, posix}) {
    EXPECT_EQ(io_stream::mkpath_p(PATH_TO_DIR, url, 0755), 1);
    EXPECT_EQ(io_stream::exists(url), 0);
    EXPECT_EQ(io_stream::mklink(url, url.substr(0, url.find("//") + 2) + "target", IO_STREAM_SYMLINK), 1);
  }
  EXPECT_EQ(io_stream::move(file_url("kept"), native), -1);
  EXPECT_EQ(io_stream::move("zelfile:///kept", posix), -1);
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(wide(root)))
    names.push_back(entry.path().filename().string());
  // A single entry shows that no file or directory was made under a shortened name and that the
  // failed moves left their source in place.
  EXPECT_EQ(names, std::vector<std::string>{"kept"});
  EXPECT_EQ(read_url(file_url("kept")), "x");
}

TEST_F(FileProviders, MakingDirectories) {
  // A file in the way of a directory is never deleted: the chain fails and names it, whether the
  // file stands where the directory itself or one of its parents goes.
  ASSERT_TRUE(write_url("zelfile:///usr", "in the way"));
  for (const char *url : {"zelfile:///usr/local/bin", "zelfile:///usr"}) {
    EXPECT_EQ(io_stream::mkpath_p(PATH_TO_DIR, url, 0755), 1) << url;
    EXPECT_EQ(log.messages().back(), "\"" + root + "/usr\" is a file where a directory is needed; it is left as it is");
  }
  EXPECT_EQ(io_stream::mkpath_p(PATH_TO_FILE, "zelfile:///usr/local/x", 0755), 1);
  EXPECT_EQ(read_url("zelfile:///usr"), "in the way");
  ASSERT_EQ(io_stream::mkpath_p(PATH_TO_DIR, "zelfile:///opt/local/bin", 0755), 0);
  EXPECT_TRUE(attributes_of(wide(root + "\\opt\\local\\bin")) & FILE_ATTRIBUTE_DIRECTORY);

  // For a file only the parents are made; a file directly in a drive root needs none and fails.
  EXPECT_EQ(io_stream::mkpath_p(PATH_TO_FILE, file_url("a\\b\\c.txt"), 0755), 0);
  EXPECT_TRUE(attributes_of(wide(root + "\\a\\b")) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(attributes_of(wide(root + "\\a\\b\\c.txt")), INVALID_FILE_ATTRIBUTES);
  // The first two characters of the root are its drive, such as "C:", so this names a file
  // directly in the drive root.
  EXPECT_EQ(io_stream::mkpath_p(PATH_TO_FILE, "file://" + root.substr(0, 2) + "\\zelvan_not_made.txt", 0755), 1);
  EXPECT_EQ(io_stream::mkpath_p(PATH_TO_DIR, "zelfile://", 0755), 1);
  // Existing directories are fine.
  EXPECT_EQ(io_stream::mkpath_p(PATH_TO_DIR, file_url("a"), 0), 0);

  // A colon inside a name is no drive prefix: the parents are really made.
  ASSERT_EQ(io_stream::mkpath_p(PATH_TO_FILE, "zelfile:///sub/C:/x5", 0755), 0);
  EXPECT_TRUE(write_url("zelfile:///sub/C:/x5", "five"));
  EXPECT_EQ(read_url("zelfile:///sub/C:/x5"), "five");
  // A \x escape takes in each hex digit that follows, so U+F03A has to be the end of this literal.
  EXPECT_TRUE(fs::is_directory(fs::path(wide(root) + L"\\sub\\C\xF03A")));
  ASSERT_EQ(io_stream::mkpath_p(PATH_TO_DIR, "zelfile:///d:e/f:g", 0755), 0);
  EXPECT_EQ(io_stream::exists("zelfile:///d:e/f:g"), 1);
}

TEST(MountRegistry, StoredRootIsReadBackWithItsMountFile) {
  QuietStdout quiet;
  fresh_test_log();
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "zelvan_registry_root_" + std::to_string(GetCurrentProcessId());
  fs::create_directories(wide(root + "\\etc"));
  {
    // The inner block closes the file before read_mounts needs its content.
    std::unique_ptr<io_stream> fstab = io_stream::open("file://" + root + "\\etc\\fstab", "wb", 0644);
    ASSERT_TRUE(fstab);
    // The first entry has a drive and ends in "\r\n"; the second has neither a drive nor a line
    // ending.
    const std::string text = "D:/data /data ntfs binary\r\n/usr/bin/x /usr/bin ntfs";
    fstab->write(text.data(), text.size());
  }

  read_mounts(root);
  const int chosen = root_install_for();
  ASSERT_TRUE(store_root(chosen, true));
  // With no root given, the one just stored has to be found again, together with the etc\fstab
  // below it.
  read_mounts("");
  EXPECT_EQ(get_root_dir(), root);
  EXPECT_EQ(root_install_for(), chosen == 526 ? 526 : 525);
  // The native part of an entry gets backslashes, and the rest of the path is appended as it
  // stands: "D:/data" and "/f" give "D:\data/f". /usr/lib isn't in the mount file and still goes
  // to lib directly below the root.
  EXPECT_EQ(to_native_path("/data/f"), "D:\\data/f");
  EXPECT_EQ(to_native_path("/usr/bin/ls"), "\\usr\\bin\\x/ls");
  EXPECT_EQ(to_native_path("/usr/lib"), root + "\\lib");

  // Leave the prefix's registry as it was.
  HKEY key;
  // The hive follows the same value that store_root was given. KEY_WOW64_64KEY selects the 64-bit
  // view of the registry in a 32-bit build too.
  if (RegOpenKeyExA(chosen == 526 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, "Software\\Zelvan\\setup", 0,
                    KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "rootdir");
    RegCloseKey(key);
  }
  // Reads again after the value is gone, so that the mount table doesn't go on pointing to a
  // directory about to be deleted.
  read_mounts("");
  EXPECT_NE(get_root_dir(), root);
  std::error_code ignored;
  fs::remove_all(wide(root), ignored);
}
