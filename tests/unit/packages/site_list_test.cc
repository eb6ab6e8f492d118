/*
 * Checks that a site list keeps insertion order and duplicates, holds its own copy of the text,
 * and compares by content and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/site_list.h"

TEST(SiteList, KeepsTheOrderAndComparesByText) {
  SiteList sites;
  EXPECT_TRUE(sites.empty());
  EXPECT_EQ(sites.begin(), sites.end());
  std::string first = "https://one.example/";
  sites.push_back(first);
  sites.push_back("https://two.example/");
  sites.push_back(first);
  // The list must still show the old address, as it may not refer to the caller's string.
  first = "changed";
  EXPECT_EQ(sites.size(), 3u);
  EXPECT_EQ(sites.front(), "https://one.example/");
  std::vector<std::string> walked(sites.begin(), sites.end());
  EXPECT_EQ(walked, (std::vector<std::string>{"https://one.example/", "https://two.example/", "https://one.example/"}));

  EXPECT_EQ(sites, (SiteList{"https://one.example/", "https://two.example/", "https://one.example/"}));
  EXPECT_NE(sites, (SiteList{"https://two.example/", "https://one.example/", "https://one.example/"}));
  EXPECT_NE(sites, SiteList{"https://one.example/"});
  SiteList copy = sites;
  // Clearing the original must leave the copy's three entries in place.
  sites.clear();
  EXPECT_TRUE(sites.empty());
  EXPECT_EQ(copy.size(), 3u);
}
