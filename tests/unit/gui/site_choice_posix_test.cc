// The mirror choice across runs: the list fetched, the cache kept in the settings, the warning
// about a chosen mirror the published list has dropped, and the user's answers to it.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/settings.h"
#include "gui/site_choice.h"
#include "memory_provider.h"
#include "net/mirror_list.h"
#include "net/mirror_site.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"
#include "scripted_transports.h"
#include "test_log.h"

namespace {

const char *const kList = "http://127.0.0.1/mirrors.lst";
const char *const kKept = "http://kept.example.org/;kept;Europe;Spain";
const char *const kGone = "http://gone.example.org/;gone;Asia;Japan";

class MirrorRuns : public ::testing::Test {
protected:
  MirrorState mirrors;
  const ConnectionSettings connection{kNetMethodDirect};
  RetrievalDisplay display{nullptr};
  void SetUp() override {
    files.clear();
    files.files["/cache/setup.rc"] = std::string("mirror-list-url\n\t") + kList + "\n";
  }
  void TearDown() override {
    peers.clear();
  }

  // One run up to the mirror page's Next, with the page's own selection (the chosen sites that
  // are listed, in list order); the choice and the settings are saved at its end. Returns
  // whether Next went on; asked collects the texts of the warnings shown.
  bool run(const std::string &served, const std::vector<std::string> &site_option, std::vector<int> answers,
           std::vector<std::string> &asked, int mode = 0) {
    mirrors = MirrorState();
    peers.clear();
    peers[kList] = Peer{{served}};
    SettingsStore store("/cache");
    load_previous_mirror_choice(mirrors, store, site_option);
    EXPECT_TRUE(obtain_mirror_list(mirrors, store, false, connection, display));
    bool went_on = false;
    for (;;) {
      std::vector<int> items = site_list_view(mirrors).selected;
      std::sort(items.begin(), items.end());
      store_site_selection(mirrors, items);
      went_on = leave_site_page(mirrors, &store, mode, [&](const std::string &text) {
        asked.push_back(text);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
      });
      if (went_on || answers.empty())
        break;
    }
    save_mirror_choice(mirrors, store);
    return went_on;
  }

  std::string cache() {
    SettingsStore store("/cache");
    return store.get("mirrors-lst").value_or("(none)");
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  MemoryProvider &files = memory_provider("file://");
};

TEST_F(MirrorRuns, ADroppedMirrorIsWarnedAboutUntilTheUserSaysNotTo) {
  std::vector<std::string> asked;
  const std::string both = std::string(kKept) + "\n" + kGone + "\n";
  ASSERT_TRUE(run(both, {"http://gone.example.org"}, {}, asked));
  EXPECT_EQ(cache(), std::string(kGone) + "\n" + kKept);
  const std::vector<std::string> lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "site: http://gone.example.org/"), lines.end());

  // Not published any more: chosen again from the last run, and warned about. Yes without the
  // check box puts it back into the cache, so the next run warns again.
  ASSERT_TRUE(run(std::string(kKept) + "\n", {}, {1}, asked));
  EXPECT_EQ(asked, std::vector<std::string>{"http://gone.example.org/"});
  EXPECT_NE(files.files["/cache/setup.rc"].find(
                "\t# Following mirrors re-added by setup.exe to warn again about dropped urls.\n\t" +
                std::string(kGone) + "\n"),
            std::string::npos);
  EXPECT_EQ(cache(), std::string(kKept) + "\n" + kGone) << "the comment is a comment of the settings file too";

  // No stays on the page and leaves the cache alone; Yes with the check box ends the warnings.
  asked.clear();
  ASSERT_TRUE(run(std::string(kKept) + "\n", {}, {0, 2}, asked));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(cache(), kKept);
  asked.clear();
  ASSERT_TRUE(run(std::string(kKept) + "\n", {}, {}, asked));
  EXPECT_TRUE(asked.empty());
  EXPECT_NE(files.files["/cache/setup.rc"].find("last-mirror\n\thttp://gone.example.org/\n"), std::string::npos)
      << "still the user's choice";
}

TEST_F(MirrorRuns, AnUnattendedRunGoesOnAndKeepsWarning) {
  std::vector<std::string> asked;
  const std::string both = std::string(kKept) + "\n" + kGone + "\n";
  ASSERT_TRUE(run(both, {"http://gone.example.org"}, {}, asked, 1));
  ASSERT_TRUE(run(std::string(kKept) + "\n", {}, {}, asked, 1));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(cache(), std::string(kKept) + "\n" + kGone);
  const std::vector<std::string> lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Adding dropped mirrors to cache to warn again."), lines.end());
}

TEST_F(MirrorRuns, AListThatCouldNotBeFetchedIsSaidOnThePageAndAPasswordIsNeverLogged) {
  std::vector<std::string> asked;
  ASSERT_TRUE(run(std::string(kKept) + "\n", {}, {}, asked));
  EXPECT_EQ(site_list_heading(mirrors), "Available Download Sites:");

  // Nothing served: the page is empty, and says why and what can be done.
  mirrors = MirrorState();
  peers.clear();
  SettingsStore store("/cache");
  store.set("mirrors-lst", "");
  load_previous_mirror_choice(mirrors, store, {"http://user:secret@mine.example.org/z/"});
  EXPECT_TRUE(obtain_mirror_list(mirrors, store, false, connection, display));
  EXPECT_EQ(site_list_heading(mirrors),
            "The list of download sites could not be fetched. Type the URL of a site in User URL below and press Add.");
  EXPECT_EQ(site_list_view(mirrors).texts, std::vector<std::string>{"http://user:****@mine.example.org"});
  EXPECT_TRUE(leave_site_page(mirrors, &store, 0, [](const std::string &) { return 2; }));
  const std::vector<std::string> lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "site: http://user:****@mine.example.org/z/"), lines.end());
  for (const std::string &line : lines)
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

} // namespace
