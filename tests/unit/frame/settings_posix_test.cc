// The store over in-memory files standing in for "file://" and "zelfile://"; the Windows build
// runs the same paths over real files.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "frame/file_sink.h"
#include "frame/settings.h"
#include "frame/settings_extra_keys.h"
#include "io/stream_file_sink.h"
#include "memory_provider.h"

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    set_file_sink(stream_file_sink());
    native.clear();
    root.clear();
  }
  MemoryProvider &native = memory_provider("file://");
  MemoryProvider &root = memory_provider("zelfile://");
};

const char *const kRootFile = "/etc/setup/setup.rc";

} // namespace

TEST_F(SettingsStoreTest, LocalDirectoryFileIsReadAndWrittenBack) {
  struct Case {
    std::string dir, path;
  } cases[] = {{"/cache", "/cache/setup.rc"}, {"/cache/", "/cache/setup.rc"}, {"C:\\cache\\", "C:\\cache\\setup.rc"}};
  for (const Case &c : cases) {
    native.clear();
    root.clear();
    native.files[c.path] = "net-method\n\tDirect\n";
    root.files[kRootFile] = "net-method\n\tIE\n";
    {
      SettingsStore store(c.dir);
      EXPECT_EQ(store.get("net-method"), std::optional<std::string>("Direct")) << c.dir;
      store.set("net-proxy-port", "8080");
    }
    EXPECT_EQ(native.files[c.path], "net-method\n\tDirect\nnet-proxy-port\n\t8080\n") << c.dir;
    EXPECT_EQ(native.modes[c.path], 0644) << c.dir;
    EXPECT_EQ(root.files[kRootFile], "net-method\n\tIE\n") << c.dir;
  }
}

TEST_F(SettingsStoreTest, WithoutALocalFileTheRootsFileIsUsed) {
  root.files[kRootFile] = "last-action\n\tInstall\n";
  {
    SettingsStore store("/cache");
    EXPECT_EQ(store.get("last-action"), std::optional<std::string>("Install"));
    store.set("last-action", "Download");
  }
  EXPECT_EQ(root.files[kRootFile], "last-action\n\tDownload\n");
  EXPECT_EQ(native.files.count("/cache/setup.rc"), 0u);

  // A first run finds no file at all and saves under the root.
  root.clear();
  { SettingsStore store("/cache"); }
  EXPECT_EQ(root.files[kRootFile], "");
}

TEST_F(SettingsStoreTest, LaterValueWinsAtTheFirstPlace) {
  native.files["/c/setup.rc"] = "a\n\t1\nb\n\t2\na\n\t3\n";
  {
    SettingsStore store("/c");
    EXPECT_EQ(store.get("a"), std::optional<std::string>("3"));
    EXPECT_EQ(store.get("A"), std::nullopt);
    store.set("b", "two\nlines");
    store.set("c", "");
  }
  EXPECT_EQ(native.files["/c/setup.rc"], "a\n\t3\nb\n\ttwo\n\tlines\nc\n\t\n");
  SettingsStore again("/c");
  EXPECT_EQ(again.get("b"), std::optional<std::string>("two\nlines"));
  EXPECT_EQ(again.get("c"), std::optional<std::string>(""));
}

TEST_F(SettingsStoreTest, InstanceIsTheLiveStore) {
  EXPECT_THROW(SettingsStore::instance(), std::logic_error);
  {
    SettingsStore store("/c");
    EXPECT_EQ(&SettingsStore::instance(), &store);
    ExtraKeys keys(store);
    EXPECT_EQ(&ExtraKeys::instance(), &keys);
  }
  EXPECT_THROW(SettingsStore::instance(), std::logic_error);
  EXPECT_THROW(ExtraKeys::instance(), std::logic_error);
}

TEST_F(SettingsStoreTest, ExtraKeysSurviveSavingAndLoading) {
  native.files["/c/setup.rc"] = "extrakeys\n\t(key one)\n\t(key two)\n";
  {
    SettingsStore store("/c");
    ExtraKeys keys(store);
    // The file holds no line end after the last key; it is a key all the same.
    ASSERT_EQ(keys.num_keys(), 2u);
    EXPECT_EQ(keys.key(0), std::optional<std::string>("(key one)"));
    EXPECT_EQ(keys.key(1), std::optional<std::string>("(key two)"));
    EXPECT_EQ(keys.key(2), std::nullopt);
    keys.add_key_unless_present("(key two)");
    keys.add_key_unless_present("(key three)");
    EXPECT_EQ(keys.num_keys(), 3u);
  }
  SettingsStore store("/c");
  ExtraKeys keys(store);
  ASSERT_EQ(keys.num_keys(), 3u);
  EXPECT_EQ(keys.key(2), std::optional<std::string>("(key three)"));
}

TEST_F(SettingsStoreTest, ClearedOrEmptyKeysLeaveTheSettingAlone) {
  SettingsStore store("/c");
  store.set("extrakeys", "(old)");
  {
    ExtraKeys keys(store);
    keys.clear();
    EXPECT_EQ(keys.num_keys(), 0u);
    EXPECT_EQ(keys.key(0), std::nullopt);
  }
  EXPECT_EQ(store.get("extrakeys"), std::optional<std::string>("(old)"));
  {
    ExtraKeys keys(store);
    keys.clear();
    keys.add_key("(new)");
  }
  EXPECT_EQ(store.get("extrakeys"), std::optional<std::string>("(new)\n"));
}
