// The mirror lists: sites and the mirror-list text.
#include "net/mirror_site.h"

#include <gtest/gtest.h>

#include "mirror_urls.h"


namespace {

TEST(MirrorSite, NameAndKeyComeFromTheHost) {
  struct Case {
    const char *given, *url, *name, *key;
  } cases[] = {
      // Three-letter top-level domains sort first; the empty text between the slashes of "://"
      // gives one more blank.
      {"http://a.b.org", "http://a.b.org/", "http://a.b.org", " org b a  http://a.b.org/"},
      {"http://a.b.de/pub/", "http://a.b.de/pub/", "http://a.b.de", "de b a  http://a.b.de/pub/"},
      {"http://127.0.0.1:8000/a", "http://127.0.0.1:8000/a/", "http://127.0.0.1:8000",
       "1:8000 0 0 127  http://127.0.0.1:8000/a/"},
      // No "." at all: the whole URL is the name.
      {"ftp://localhost/pub", "ftp://localhost/pub/", "ftp://localhost/pub/", " pub localhost  ftp://localhost/pub/"},
  };
  for (const Case &c : cases) {
    MirrorSite site(c.given);
    EXPECT_EQ(site.url(), c.url);
    EXPECT_EQ(site.display_name(), c.name) << c.given;
    EXPECT_EQ(site.key(), c.key) << c.given;
  }
  // A password is never shown, and the user information does not change where a site sorts.
  const MirrorSite with_user("http://user:secret@a.b.org/pub/");
  EXPECT_EQ(with_user.display_name(), "http://user:****@a.b.org");
  EXPECT_EQ(with_user.key(), " org b a  http://user:secret@a.b.org/pub/");
  EXPECT_EQ(MirrorSite("HTTP://A.B.ORG/"), MirrorSite("http://a.b.org"));
  EXPECT_EQ(MirrorSite("http://a.org", "a", "Europe", "France").cache_line(), "http://a.org/;a;Europe;France");
  EXPECT_EQ(MirrorSite("http://a.org").cache_line(), "http://a.org/;;;");
}

TEST(MirrorList, LinesOfKnownSchemesSplitAtTheirFirstThreeSemicolons) {
  struct Case {
    const char *line;
    bool accepted;
    const char *url = "", *second = "", *third = "", *fourth = "";
  } cases[] = {
      {"http://m.org/z/;m.org;Europe;Germany", true, "http://m.org/z/", "m.org", "Europe", "Germany"},
      {"ftp://m.org/z;m.org;Europe\r\r", true, "ftp://m.org/z/", "m.org", "Europe", ""},
      {"https://m.org/z/;a;b;c;d;e", true, "https://m.org/z/", "a", "b", "c;d;e"},
      {"http://m.org/z/", true, "http://m.org/z/", "", "", ""},
      {"HTTP://m.org/z/;m.org;Europe;Germany", false},
      {"Ftp://m.org/z/;m.org", false},
      {" http://m.org/z/;m.org", false},
      {"#http://m.org/z/;m.org", false},
      {"rsync://m.org/z/;m.org", false},
      {"\r", false},
      {"", false},
  };
  for (const Case &c : cases) {
    std::optional<MirrorSite> site = parse_mirror_line(c.line);
    ASSERT_EQ(site.has_value(), c.accepted) << c.line;
    if (!site)
      continue;
    EXPECT_EQ(site->url(), c.url);
    EXPECT_EQ(site->second(), c.second);
    EXPECT_EQ(site->third(), c.third);
    EXPECT_EQ(site->fourth(), c.fourth) << c.line;
  }
}

TEST(MirrorList, MergingSortsByDomainAndTheLaterOfEqualLinesWins) {
  std::vector<MirrorSite> sites = {MirrorSite("http://mine.example.net/")};
  // The user's own site sits unsorted at the end; merging inserts around it.
  sites.push_back(MirrorSite("http://a.example.com/"));
  merge_mirror_list("# published mirrors\n"
                    "http://z.example.com/;z;Asia;Japan\n"
                    "http://a.example.de/;a;Europe;Germany\r\n"
                    "\n"
                    "ftp://m.example.org/;m;America;Canada\n"
                    "http://b.example.com/;b;Europe;France\n"
                    "http://Z.Example.COM/;z2;Asia;Korea\n"
                    "HTTP://q.example.com/;q;Asia;Korea",
                    sites);
  EXPECT_EQ(urls(sites),
            (std::vector<std::string>{"http://b.example.com/", "http://Z.Example.COM/", "http://mine.example.net/",
                                      "http://a.example.com/", "ftp://m.example.org/", "http://a.example.de/"}));
  EXPECT_EQ(sites[1].fourth(), "Korea");
  EXPECT_EQ(cache_lines(sites), "http://b.example.com/;b;Europe;France\nhttp://Z.Example.COM/;z2;Asia;Korea\n"
                                "ftp://m.example.org/;m;America;Canada\nhttp://a.example.de/;a;Europe;Germany\n");
}

} // namespace
