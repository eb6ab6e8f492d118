// The store over real files: "file://" in the local package directory and "zelfile://" under a
// scratch install root.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/settings.h"
#include "frame/settings_extra_keys.h"
#include "io/mount.h"
#include "test_log.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class SettingsFiles : public ::testing::Test {
protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    base = fs::path(temp) / ("zelvan_settings_" + std::to_string(GetCurrentProcessId()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::create_directories(base / "cache");
    fs::create_directories(base / "root");
    read_mounts((base / "root").string());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
  std::string cache() const { return (base / "cache").string(); }
  fs::path local_file() const { return base / "cache" / "setup.rc"; }
  fs::path root_file() const { return base / "root" / "etc" / "setup" / "setup.rc"; }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  fs::path base;
};

} // namespace

TEST_F(SettingsFiles, LocalDirectoryFileIsReadAndWrittenBack) {
  write_file(root_file(), "last-action\n\tInstall\n");
  // With and without a separator at the end of the directory.
  for (const std::string &dir : {cache(), cache() + "\\"}) {
    write_file(local_file(), "last-cache\r\n\tC:\\cache\r\nlast-mirror\r\n\thttp://a/\r\n\r\n\thttp://b/ # first\r\n");
    {
      SettingsStore store(dir);
      EXPECT_EQ(store.get("last-mirror"), std::optional<std::string>("http://a/\nhttp://b/")) << dir;
      EXPECT_EQ(store.get("last-action"), std::nullopt) << dir;
      store.set("last-action", "Download");
    }
    EXPECT_EQ(read_file(local_file()),
              "last-cache\n\tC:\\cache\nlast-mirror\n\thttp://a/\n\thttp://b/\nlast-action\n\tDownload\n")
        << dir;
  }
  EXPECT_EQ(read_file(root_file()), "last-action\n\tInstall\n");
}

TEST_F(SettingsFiles, WithoutALocalFileTheRootsFileIsReadAndWritten) {
  write_file(root_file(), "extrakeys\n\t(key one)\n\t(key two)\n");
  {
    SettingsStore store(cache());
    ExtraKeys keys(store);
    EXPECT_EQ(keys.num_keys(), 2u);
    keys.add_key_unless_present("(key three)");
  }
  EXPECT_FALSE(fs::exists(local_file()));
  SettingsStore store(cache());
  ExtraKeys keys(store);
  EXPECT_EQ(keys.num_keys(), 3u);
  EXPECT_EQ(keys.key(2), std::optional<std::string>("(key three)"));
}

TEST_F(SettingsFiles, FirstRunSavesUnderTheRootOnlyWhenItsDirectoryExists) {
  { SettingsStore store(cache()); }
  EXPECT_FALSE(fs::exists(root_file()));
  EXPECT_FALSE(fs::exists(local_file()));

  fs::create_directories(root_file().parent_path());
  {
    SettingsStore store(cache());
    store.set("net-method", "Direct");
  }
  EXPECT_EQ(read_file(root_file()), "net-method\n\tDirect\n");
}
