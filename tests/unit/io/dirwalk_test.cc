/*
 * Walks a small directory tree made afresh for each fixture test and compares what the visitor
 * recorded with what was created. The walk reports files and directories to the visitor, which
 * stores them relative to the top, and its visit_directory hands over to the base class so that
 * the walk can go deeper. The depth given to walk sets how many levels below the top are entered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "io/dirwalk.h"

namespace fs = std::filesystem;

namespace {

// Records every visit as the walk's path followed by the name, directories with a trailing "+".
class RecordingVisitor : public FindVisitor {
public:
  void visit_file(const DirWalk &walk, const FindEntry &entry) override {
    files.insert(relative(walk, entry.name));
    sizes.insert(entry.size);
  }
  void visit_directory(const DirWalk &walk, const FindEntry &entry, int depth) override {
    directories.insert(relative(walk, entry.name));
    FindVisitor::visit_directory(walk, entry, depth);
  }
  std::string top;
  std::set<std::string> files, directories;
  std::set<uint64_t> sizes;

private:
  std::string relative(const DirWalk &walk, const std::string &name) const {
    // Cuts by length alone, so top must be as long as the walk's own starting path, separator
    // included.
    std::string path = walk.path().substr(top.size()) + name;
    for (char &c : path)
      if (c == '\\')
        c = '/';
    return path;
  }
};

class DirWalkTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("dirwalk-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    fs::create_directories(root / "sub" / "deeper");
    // The four sizes differ, so a size found in the set tells which file it came from.
    write(root / "a.txt", 3);
    write(root / "sub" / "b.txt", 5);
    write(root / "sub" / "deeper" / "c.txt", 7);
    // A name outside any single-byte code page.
    write(root / fs::u8path("\xc3\xa9t\xc3\xa9-\xe4\xb8\xad.tar.xz"), 11);
    visitor.top = root.string() + "/";
  }
  void TearDown() override { fs::remove_all(root); }

  static void write(const fs::path &path, size_t size) { std::ofstream(path, std::ios::binary) << std::string(size, 'z'); }

  fs::path root;
  RecordingVisitor visitor;
};

TEST_F(DirWalkTest, DepthZeroVisitsTopLevelOnly) {
  DirWalk(root.string()).walk(visitor, 0);
  EXPECT_EQ(visitor.files, (std::set<std::string>{"a.txt", "\xc3\xa9t\xc3\xa9-\xe4\xb8\xad.tar.xz"}));
  EXPECT_EQ(visitor.directories, (std::set<std::string>{"sub"}));
  EXPECT_EQ(visitor.sizes, (std::set<uint64_t>{3, 11}));
}

TEST_F(DirWalkTest, EachDepthEntersOneMoreLevel) {
  // Starts with the separator already there; a doubled one would shift the relative names and fail
  // the lookups below.
  DirWalk(root.string() + "/").walk(visitor, 1);
  EXPECT_EQ(visitor.files.count("sub/b.txt"), 1u);
  EXPECT_EQ(visitor.directories.count("sub/deeper"), 1u);
  EXPECT_EQ(visitor.files.count("sub/deeper/c.txt"), 0u);

  RecordingVisitor everything;
  everything.top = visitor.top;
  // The largest 32-bit int serves as no limit, and the walk must not overflow when it counts
  // levels.
  DirWalk(root.string()).walk(everything, 2147483647);
  EXPECT_EQ(everything.files.size(), 4u);
  EXPECT_EQ(everything.files.count("sub/deeper/c.txt"), 1u);
}

TEST_F(DirWalkTest, MissingDirectoryIsNotWalked) {
  DirWalk((root / "absent").string()).walk(visitor, 5);
  EXPECT_TRUE(visitor.files.empty());
  EXPECT_TRUE(visitor.directories.empty());
}

TEST(DirWalkPathTest, KeepsOrAddsOneSeparator) {
  // An empty path becomes the root, and a trailing backslash counts as a separator, so no slash is
  // added to it.
  EXPECT_EQ(DirWalk("").path(), "/");
  EXPECT_EQ(DirWalk("C:\\cache").path(), "C:\\cache/");
  EXPECT_EQ(DirWalk("C:\\cache\\").path(), "C:\\cache\\");
  EXPECT_EQ(DirWalk("/srv/cache/").path(), "/srv/cache/");
}

} // namespace
