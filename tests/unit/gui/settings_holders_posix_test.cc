// The settings the opening and directory pages keep, over an in-memory settings file.
#include <gtest/gtest.h>

#include <string>

#include "frame/settings.h"
#include "gui/directory_pages.h"
#include "gui/opening_pages.h"
#include "memory_provider.h"
#include "packages/install_source.h"

namespace {

class SettingsHoldersTest : public ::testing::Test {
protected:
  SettingsHoldersTest() {
    native.clear();
    memory_provider("zelfile://").clear();
  }
  ~SettingsHoldersTest() override {
    install_source = 0;
  }
  MemoryProvider &native = memory_provider("file://");
};

} // namespace

TEST_F(SettingsHoldersTest, LocalDirectoryFromTheOptionElseTheLastCache) {
  native.files["/start/setup.rc"] = "last-cache\n\t/saved\n";
  SettingsStore store("/start");
  std::string local_dir = "/start";
  load_local_dir(store, "/given", local_dir);
  EXPECT_EQ(local_dir, "/given");
  load_local_dir(store, "", local_dir);
  EXPECT_EQ(local_dir, "/saved");

  SettingsStore empty("/elsewhere");
  local_dir = "/elsewhere";
  load_local_dir(empty, "", local_dir);
  EXPECT_EQ(local_dir, "/elsewhere");
}

TEST_F(SettingsHoldersTest, LastActionIsLoadedAndSavedBack) {
  native.files["/c/setup.rc"] = "last-action\n\tdownload\n";
  {
    SettingsStore store("/c");
    load_install_source(store);
    EXPECT_EQ(install_source, download_only);
    install_source = local_install;
    save_install_source(store);
  }
  EXPECT_EQ(native.files["/c/setup.rc"], "last-action\n\tInstall\n");
  {
    SettingsStore store("/c");
    install_source = 0;
    save_install_source(store);
    EXPECT_EQ(store.get("last-action"), std::optional<std::string>("Install")) << "nothing chosen stores nothing";
  }
}
