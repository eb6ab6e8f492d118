// The mirror page's list, its Add button and the warning about dropped mirrors.
#include "gui/site_choice.h"

#include <gtest/gtest.h>

#include "mirror_urls.h"
#include "net/mirror_site.h"
#include "test_log.h"

namespace {

class SiteChoice : public ::testing::Test {
protected:
  MirrorState mirrors;
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
};

TEST_F(SiteChoice, TheChosenSitesItemsAreSelectedByTheSiteNotByItsName) {
  struct Case {
    const char *name;
    std::vector<const char *> listed, chosen;
    std::vector<int> selected;
    int caret; // on the last chosen site
  } cases[] = {
      // Both are shown as "http://127.0.0.1:8000".
      {"two mirrors on one host", {"http://127.0.0.1:8000/a/", "http://127.0.0.1:8000/b/"},
       {"http://127.0.0.1:8000/b/"}, {1}, 1},
      // "http://a.org" begins "http://a.org.uk".
      {"one name begins another", {"http://a.org.uk/", "http://a.org/"}, {"http://a.org/"}, {1}, 1},
      {"in the order chosen, each once", {"http://a.org/", "http://b.org/", "http://c.org/"},
       {"http://c.org/", "http://A.ORG/", "http://c.org/"}, {2, 0}, 2},
      {"a site that is not listed", {"http://a.org/"}, {"http://x.org/"}, {}, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    mirrors = MirrorState();
    for (const char *url : c.listed)
      mirrors.all_sites.push_back(MirrorSite(url));
    for (const char *url : c.chosen)
      mirrors.selected_sites.push_back(MirrorSite(url));
    const SiteListView view = site_list_view(mirrors);
    ASSERT_EQ(view.texts.size(), c.listed.size());
    EXPECT_EQ(view.texts[0], mirrors.all_sites[0].display_name());
    EXPECT_EQ(view.selected, c.selected);
    EXPECT_EQ(view.caret, c.caret);
  }
  mirrors = MirrorState();
  mirrors.all_sites = {MirrorSite("http://127.0.0.1:8000/a/"), MirrorSite("http://127.0.0.1:8000/b/")};
  store_site_selection(mirrors, {1, 0, 7});
  EXPECT_EQ(urls(mirrors.selected_sites), (std::vector<std::string>{"http://127.0.0.1:8000/b/", "http://127.0.0.1:8000/a/"}));
}

TEST_F(SiteChoice, AddListsAURLOnceAndChoosesItEachTime) {
  mirrors.all_sites = {MirrorSite("http://pub.example.org/", "pub", "Europe", "Spain")};
  EXPECT_FALSE(add_user_site(mirrors, ""));
  EXPECT_TRUE(add_user_site(mirrors, "http://mine.example.com/z"));
  EXPECT_TRUE(add_user_site(mirrors, "http://MINE.example.com/z/"));
  EXPECT_EQ(urls(mirrors.all_sites), (std::vector<std::string>{"http://pub.example.org/", "http://MINE.example.com/z/"}));
  EXPECT_EQ(urls(mirrors.selected_sites),
            (std::vector<std::string>{"http://mine.example.com/z/", "http://MINE.example.com/z/"}));
  const std::vector<std::string> lines = log.messages();
  EXPECT_EQ(lines[0], "Adding site: http://mine.example.com/z");
  EXPECT_EQ(lines[1], "Replacing site: http://MINE.example.com/z/");
  EXPECT_TRUE(add_user_site(mirrors, "http://user:secret@mine.example.com/y/"));
  EXPECT_EQ(log.messages()[2], "Adding site: http://user:****@mine.example.com/y/");
  // Typing a published mirror's URL keeps it published: it is neither warned about nor lost
  // from the cache.
  EXPECT_TRUE(add_user_site(mirrors, "http://pub.example.org"));
  EXPECT_EQ(mirrors.all_sites[0].url(), "http://pub.example.org/");
  EXPECT_EQ(mirrors.all_sites[0].cache_line(), "http://pub.example.org/;pub;Europe;Spain");
}

TEST_F(SiteChoice, OnlyChosenSitesTheCacheHadAndTheListHasNoMoreAreDropped) {
  mirrors.all_sites = {MirrorSite("http://kept.example.org/", "k", "Europe", "Spain"), MirrorSite("http://gone.example.org/"),
               MirrorSite("http://mine.example.org/")};
  mirrors.cached_sites = {MirrorSite("http://gone.example.org/", "g", "Asia", "Japan"),
                  MirrorSite("http://kept.example.org/", "k", "Europe", "Spain"),
                  MirrorSite("http://also.example.org/", "a", "Asia", "Japan")};
  mirrors.selected_sites = {MirrorSite("http://kept.example.org/"), MirrorSite("http://gone.example.org/"),
                    MirrorSite("http://mine.example.org/"), MirrorSite("http://also.example.org/")};
  std::vector<std::string> asked;
  auto ask = [&asked](const std::string &text) {
    asked.push_back(text);
    return 0;
  };
  EXPECT_EQ(dropped_check(mirrors, 0, ask), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"http://gone.example.org/\r\nhttp://also.example.org/"});
  EXPECT_EQ(urls(mirrors.dropped_sites), (std::vector<std::string>{"http://gone.example.org/", "http://also.example.org/"}));
  EXPECT_EQ(mirrors.dropped_sites[0].second(), "g") << "the cached entry, with its fields";
  EXPECT_EQ(log.messages()[0], "Dropped selected mirror: http://gone.example.org/");
  // Unattended runs go on and warn again next time; without dropped sites nobody is asked.
  asked.clear();
  EXPECT_EQ(dropped_check(mirrors, 1, ask), 1);
  mirrors.selected_sites = {MirrorSite("http://kept.example.org/"), MirrorSite("http://mine.example.org/")};
  EXPECT_EQ(dropped_check(mirrors, 0, ask), 2);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(mirrors.dropped_text.empty());
}

} // namespace
