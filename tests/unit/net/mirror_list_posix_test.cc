// The mirror-list worker over the scripted transports, with its settings in memory.
#include "net/mirror_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/page_numbers.h"
#include "frame/settings.h"
#include "memory_provider.h"
#include "mirror_urls.h"
#include "net/mirror_site.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"
#include "scripted_boxes.h"
#include "scripted_transports.h"
#include "test_log.h"

namespace {

const char *const kList = "http://127.0.0.1/mirrors.lst";

class MirrorListFetch : public ::testing::Test {
protected:
  void SetUp() override {
    files.clear();
    peers.clear();
  }
  // A settings file with the list's address and, when given, a cached list.
  void settings(const std::string &cached) {
    files.files["/cache/setup.rc"] = std::string("mirror-list-url\n\t") + kList + "\n";
    if (!cached.empty())
      files.files["/cache/setup.rc"] += "mirrors-lst\n\t" + cached + "\n";
  }
  MirrorState mirrors;
  const ConnectionSettings connection{kNetMethodDirect};
  RetrievalDisplay display{nullptr};
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  MemoryProvider &files = memory_provider("file://");
};

TEST_F(MirrorListFetch, TheFetchedListIsTheListAndTheCacheIsCheckedBesideIt) {
  struct Case {
    const char *name;
    const char *cached;
    const char *served; // nullptr: the fetch fails
    bool only_site;
    std::vector<std::string> listed, cached_sites;
    bool check_dropped, save_cache;
    const char *log_line;
  } cases[] = {
      {"fetched, no cache", "", "http://b.example.org/;b;Europe;Spain\nhttp://a.example.org/;a;Europe;Spain\n", false,
       {"http://a.example.org/", "http://b.example.org/"}, {}, false, true, "Cached mirror list unavailable"},
      {"fetched beside a cache", "http://old.example.org/;o;Asia;Japan", "http://a.example.org/;a;Europe;Spain\n",
       false, {"http://a.example.org/"}, {"http://old.example.org/"}, true, true, "Loaded cached mirror list"},
      {"cache stands in", "http://old.example.org/;o;Asia;Japan", nullptr, false, {"http://old.example.org/"},
       {"http://old.example.org/"}, false, false, "Using cached mirror list"},
      {"nothing at all", "", "", false, {}, {}, false, false, "Defaulting to empty mirror list"},
      // Only the user's sites: neither the cache nor the address is read.
      {"only site", "http://old.example.org/;o;Asia;Japan", "http://a.example.org/;a;Europe;Spain\n", true, {}, {},
       false, false, "Defaulting to empty mirror list"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    mirrors = MirrorState();
    peers.clear();
    if (c.served)
      peers[kList] = Peer{{c.served}};
    settings(c.cached);
    last_factory.clear();
    SettingsStore store("/cache");
    EXPECT_TRUE(obtain_mirror_list(mirrors, store, c.only_site, connection, display));
    EXPECT_EQ(last_factory.empty(), c.only_site) << "the address is read unless only the user's sites count";
    EXPECT_EQ(urls(mirrors.all_sites), c.listed);
    EXPECT_EQ(urls(mirrors.cached_sites), c.cached_sites);
    EXPECT_EQ(mirrors.check_dropped, c.check_dropped);
    EXPECT_EQ(mirrors.save_cache, c.save_cache);
    const std::vector<std::string> lines = log.messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.log_line), lines.end());
  }
}

TEST_F(MirrorListFetch, TheListIsFetchedOncePerRunAndComesFromTheBuiltInAddress) {
  files.files["/cache/setup.rc"] = "";
  peers["https://zelvan.org/mirrors.lst"] = Peer{{"http://a.example.org/;a;Europe;Spain\n"}};
  SettingsStore store("/cache");
  EXPECT_EQ(mirror_list_address(store), std::optional<std::string>("https://zelvan.org/mirrors.lst"));
  EXPECT_TRUE(obtain_mirror_list(mirrors, store, false, connection, display));
  EXPECT_EQ(finish_mirror_list(mirrors, true), kSitePage);
  peers["https://zelvan.org/mirrors.lst"] = Peer{{"http://b.example.org/;b;Europe;Spain\n"}};
  EXPECT_TRUE(obtain_mirror_list(mirrors, store, false, connection, display));
  EXPECT_EQ(urls(mirrors.all_sites), std::vector<std::string>{"http://a.example.org/"});
}

TEST_F(MirrorListFetch, WithoutAnAddressTheUserIsToldAndSentBackToTheConnection) {
  ScriptedBoxes boxes;
  EXPECT_EQ(finish_mirror_list(mirrors, false), kConnectionPage);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Can't get list of download sites.\nMake sure your network settings are correct and try again.");
  EXPECT_EQ(boxes.shown()[0].type, MB_OK);
  EXPECT_TRUE(mirrors.list_failed);
  EXPECT_FALSE(mirrors.list_fetched);
  EXPECT_EQ(finish_mirror_list(mirrors, true), kSitePage);
  EXPECT_FALSE(mirrors.list_failed);
}

} // namespace
