// The mirror choice kept between runs, over the in-memory files that stand in for "file://" in
// the native build.
#include <gtest/gtest.h>

#include "frame/settings.h"
#include "memory_provider.h"
#include "mirror_urls.h"
#include "net/mirror_site.h"
#include "test_log.h"

namespace {

class PreviousChoice : public ::testing::Test {
protected:
  void SetUp() override { files.clear(); }
  MirrorState mirrors;
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  MemoryProvider &files = memory_provider("file://");
};

TEST_F(PreviousChoice, TheSiteOptionWinsOverTheLastChoiceAndRetiredLocationsAreDropped) {
  files.files["/cache/setup.rc"] = "last-mirror\n\thttp://old.example.org/\n";
  struct Case {
    std::vector<std::string> option;
    std::vector<std::string> listed, selected;
  } cases[] = {
      {{}, {"http://old.example.org/"}, {"http://old.example.org/"}},
      {{"http://b.example.org/z", "ftp://FTP.zelvan.org/pub/zelvan/", "http://a.example.org/", "http://B.example.org/z/"},
       {"http://a.example.org/", "http://b.example.org/z/"},
       {"http://b.example.org/z/", "http://a.example.org/", "http://B.example.org/z/"}},
  };
  for (const Case &c : cases) {
    mirrors = MirrorState();
    SettingsStore store("/cache");
    load_previous_mirror_choice(mirrors, store, c.option);
    EXPECT_EQ(urls(mirrors.all_sites), c.listed);
    EXPECT_EQ(urls(mirrors.selected_sites), c.selected);
  }
  for (const char *retired : {"ftp://ftp.zelvan.org/x/", "FTP://Sources.Zelvan.org/", "ftp://mirrors.zelvan.org/a"})
    EXPECT_TRUE(is_retired_location(retired)) << retired;
  for (const char *kept : {"http://ftp.zelvan.org/", "ftp://ftp.zelvan.org", "ftp://ftp.zelvan.org.example/"})
    EXPECT_FALSE(is_retired_location(kept)) << kept;
}

TEST_F(PreviousChoice, TheChoiceIsSavedOnePerLineAndLoadsAgain) {
  files.files["/cache/setup.rc"] = "";
  {
    SettingsStore store("/cache");
    mirrors.selected_sites = {MirrorSite("http://b.example.org/"), MirrorSite("ftp://a.example.de/pub")};
    save_mirror_choice(mirrors, store);
  }
  EXPECT_EQ(files.files["/cache/setup.rc"], "last-mirror\n\thttp://b.example.org/\n\tftp://a.example.de/pub/\n");
  {
    SettingsStore store("/cache");
    mirrors.selected_sites.clear();
    save_mirror_choice(mirrors, store);
  }
  EXPECT_EQ(files.files["/cache/setup.rc"], "last-mirror\n\thttp://b.example.org/\n\tftp://a.example.de/pub/\n")
      << "a run without a chosen site keeps the last choice";
  files.files["/cache/setup.rc"] += "\t\r\n\thttp://b.example.org/\n";
  mirrors = MirrorState();
  SettingsStore store("/cache");
  load_previous_mirror_choice(mirrors, store, {});
  EXPECT_EQ(urls(mirrors.all_sites), (std::vector<std::string>{"http://b.example.org/", "ftp://a.example.de/pub/"}));
  // Listed once, chosen as often as it was written.
  EXPECT_EQ(urls(mirrors.selected_sites), (std::vector<std::string>{"http://b.example.org/", "ftp://a.example.de/pub/",
                                                             "http://b.example.org/"}));
}

TEST_F(PreviousChoice, APasswordInASiteURLIsNeverSaved) {
  files.files["/cache/setup.rc"] = "";
  SettingsStore store("/cache");
  mirrors.selected_sites = {MirrorSite("http://user:secret@m.example.org/z/"), MirrorSite("ftp://zel:pa55@f.example.org/")};
  save_mirror_choice(mirrors, store);
  EXPECT_EQ(store.get("last-mirror"), std::optional<std::string>("http://user@m.example.org/z/\nftp://zel@f.example.org/"));
}

} // namespace
