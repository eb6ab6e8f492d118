// The download worker over the scripted transports, with the local package directory in memory.
#include "net/download.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/message_ids.h"
#include "frame/page_numbers.h"
#include "frame/user_interface.h"
#include "io/filename_escape.h"
#include <gcrypt.h>

#include "md5_collision.h"
#include "memory_provider.h"
#include "net/geturl.h"
#include "net/parallel_downloads.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"
#include "package_db_fixture.h"
#include "packages/gcrypt_init.h"
#include "packages/md5sum.h"
#include "recording_progress.h"
#include "scripted_boxes.h"
#include "scripted_transports.h"

namespace {

// Sites as the catalogue load records them end in "/"; older records may lack it.
const char *const kFirst = "http://one.example/zelvan/";
const char *const kSecond = "http://two.example/zelvan";
const char *const kThird = "ftp://three.example/pub";
const char *const kName = "x86_64/release/foo/foo-1.0-1.tar.xz";
const std::string kGood = "the archive's bytes";

MD5Sum md5_of(const std::string &text) {
  MD5Sum sum;
  sum.begin();
  sum.append(reinterpret_cast<const unsigned char *>(text.data()), text.size());
  sum.finish();
  return sum;
}

std::string sha512_of(const std::string &text) {
  initialise_gcrypt();
  std::string digest(64, '\0');
  gcry_md_hash_buffer(GCRY_MD_SHA512, &digest[0], text.data(), text.size());
  return digest;
}

// Where a mirror serves the file: one "/" between the site and the name.
std::string served(const std::string &mirror, const std::string &name = kName) {
  return (mirror.back() == '/' ? mirror : mirror + "/") + name;
}

std::string cached(const std::string &mirror, const std::string &name = kName) {
  return "/cache/" + url_escape(mirror, 1) + "/" + name;
}

class Download : public PackageDbTest {
protected:
  void SetUp() override {
    peers.clear();
    asked.clear();
    files.clear();
    install_source = internet_install;
  }
  // foo 1.0-1, picked, offered by the given mirrors with the good archive's size and digest.
  packagesource &picked_foo(std::initializer_list<std::string> mirrors) {
    PackageEntry &foo = entry("foo");
    VersionHandle v = version("foo", "1.0-1", false);
    foo.add_version(v);
    foo.desired_version = v;
    v->picked = true;
    packagesource &file = first_package_file(v);
    file.size = static_cast<int64_t>(kGood.size());
    file.md5 = md5_of(kGood);
    file.sites = SiteList();
    for (const std::string &m : mirrors)
      file.sites.push_back(m);
    return file;
  }

  MemoryProvider &files = memory_provider("file://");
  RecordingProgress progress;
  ScriptedBoxes boxes;
  const ConnectionSettings connection{kNetMethodDirect};
  RetrievalDisplay display{nullptr};
  DownloadSettings settings;
  std::string local_dir = "/cache";
};

TEST_F(Download, FetchesWhatIsMissingBesideItsNameAndMovesItIntoPlace) {
  packagesource &file = picked_foo({kFirst});
  peers[served(kFirst)] = Peer{{kGood}};
  // A second package lies in the directory already: it is neither counted nor fetched.
  PackageEntry &bar = entry("bar");
  VersionHandle b = version("bar", "2.0-1");
  bar.add_version(b);
  bar.desired_version = b;
  b->picked = true;
  files.files["/cache/x86_64/release/bar/bar-2.0-1.tar.xz"] = std::string(100, 'b');

  EXPECT_EQ(download_packages(progress, display, connection, settings, local_dir).page, kInstallFollows);
  EXPECT_EQ(display.pass_total(), static_cast<int64_t>(kGood.size()));
  EXPECT_EQ(files.files[cached(kFirst)], kGood);
  EXPECT_EQ(files.files.count(cached(kFirst) + ".tmp"), 0u);
  EXPECT_EQ(files.moves, std::vector<std::string>{cached(kFirst) + ".tmp>" + cached(kFirst)});
  // Forced onto the disk before the rename.
  EXPECT_EQ(files.synced, std::vector<std::string>{cached(kFirst) + ".tmp"});
  EXPECT_EQ(std::string(file.cached_path()), "file://" + cached(kFirst));
  EXPECT_EQ(log.messages().back(), "Downloaded " + cached(kFirst));
  // Its digests were checked on the way in; the copy the user put there was not.
  EXPECT_TRUE(file.cached_copy_checked());
  EXPECT_FALSE(first_package_file(b).cached_copy_checked());
}

TEST_F(Download, AWrongCopyNeverReachesTheCacheAndTheNextMirrorIsTried) {
  packagesource &file = picked_foo({kFirst, kSecond, kThird});
  peers[served(kFirst)] = Peer{{kGood.substr(0, 5)}};
  std::string wrong = kGood;
  wrong[0] = 'T';
  peers[served(kSecond)] = Peer{{wrong}};
  peers[served(kThird)] = Peer{{kGood}};

  EXPECT_EQ(download_one(file, connection, display, local_dir), 0);
  EXPECT_EQ(files.files.count(cached(kFirst)), 0u);
  EXPECT_EQ(files.files.count(cached(kFirst) + ".tmp"), 0u);
  EXPECT_EQ(files.files.count(cached(kSecond)), 0u);
  EXPECT_EQ(files.files.count(cached(kSecond) + ".tmp"), 0u);
  EXPECT_EQ(files.files[cached(kThird)], kGood);
  EXPECT_EQ(std::string(file.cached_path()), "file://" + cached(kThird));
  const std::vector<std::string> messages = log.messages();
  auto logged = [&](const std::string &text) {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  };
  EXPECT_TRUE(logged("Download " + cached(kFirst) + " wrong size (5 actual vs 19 expected)"));
  EXPECT_TRUE(logged("Download " + cached(kSecond) + " wrong MD5 (" + md5_of(wrong).text() + " actual vs " +
                     md5_of(kGood).text() + " expected)"));
}

TEST_F(Download, ACopyWhoseMd5MatchesButNotItsSha512IsRefusedAndEveryDigestMustMatch) {
  // Two different archives of one MD5: only the catalogue's SHA-512 tells them apart.
  const std::string forged = md5_collision_block(false), genuine = md5_collision_block(true);
  ASSERT_NE(forged, genuine);
  ASSERT_EQ(md5_of(forged).text(), md5_of(genuine).text());
  packagesource &file = picked_foo({kFirst, kSecond});
  file.size = static_cast<int64_t>(genuine.size());
  file.md5 = md5_of(genuine);
  file.sha512 = sha512_of(genuine);
  peers[served(kFirst)] = Peer{{forged}};
  peers[served(kSecond)] = Peer{{genuine}};

  EXPECT_EQ(download_one(file, connection, display, local_dir), 0);
  EXPECT_EQ(files.files.count(cached(kFirst)), 0u);
  EXPECT_EQ(files.files.count(cached(kFirst) + ".tmp"), 0u);
  EXPECT_EQ(files.files[cached(kSecond)], genuine);
  const std::vector<std::string> messages = log.messages();
  auto logged_starting = [&](const std::string &text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string &m) { return m.compare(0, text.size(), text) == 0; });
  };
  EXPECT_TRUE(logged_starting("Download " + cached(kFirst) + " wrong SHA-512 ("));
  EXPECT_FALSE(logged_starting("Download " + cached(kFirst) + " wrong MD5"));

  // With both given, a copy that has the right SHA-512 but not the MD5 is refused as well.
  packagesource again;
  again.set_canonical_name(kName);
  again.sites.push_back(kThird);
  again.size = static_cast<int64_t>(genuine.size());
  again.md5 = md5_of("other bytes");
  again.sha512 = sha512_of(genuine);
  peers[served(kThird)] = Peer{{genuine}};
  EXPECT_EQ(download_one(again, connection, display, local_dir), 1);
  EXPECT_EQ(files.files.count(cached(kThird)), 0u);
  EXPECT_EQ(log.messages().back(), "Download " + cached(kThird) + " wrong MD5 (" + md5_of(genuine).text() +
                                       " actual vs " + md5_of("other bytes").text() + " expected)");
}

TEST_F(Download, ALeftPartIsContinuedAndCheckedWholeAndOneThatSpoilsTheCopyIsFetchedWholeAgain) {
  const std::string tmp = cached(kFirst) + ".tmp";
  const struct {
    std::string left;
    std::vector<int64_t> asked_from;
    const char *said;
  } cases[] = {
      {kGood.substr(0, 7), {7}, "Continuing /cache/http%3a%2f%2fone.example%2fzelvan%2f/x86_64/release/foo/"
                                "foo-1.0-1.tar.xz.tmp from byte 7"},
      {"XXXXXXX", {7, 0}, "Download /cache/http%3a%2f%2fone.example%2fzelvan%2f/x86_64/release/foo/"
                          "foo-1.0-1.tar.xz was continued from an earlier part; fetching it whole again"},
  };
  packagesource &file = picked_foo({kFirst});
  for (const auto &c : cases) {
    files.clear();
    asked.clear();
    file.set_cached_path("");
    peers[served(kFirst)] = Peer{{kGood}, false, 0, "", true};
    files.files[tmp] = c.left;
    EXPECT_EQ(download_one(file, connection, display, local_dir), 0) << c.left;
    EXPECT_EQ(files.files[cached(kFirst)], kGood) << c.left;
    EXPECT_EQ(files.files.count(tmp), 0u);
    std::vector<int64_t> from;
    for (const auto &ask : asked)
      from.push_back(ask.second);
    EXPECT_EQ(from, c.asked_from) << c.left;
    const std::vector<std::string> messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), c.said), messages.end()) << c.left;
  }
}

TEST_F(Download, AWrongSizedCopyBelowAMirrorIsFetchedAgain) {
  packagesource &file = picked_foo({kFirst});
  files.files[cached(kFirst)] = "short";
  peers[served(kFirst)] = Peer{{kGood}};
  EXPECT_EQ(download_packages(progress, display, connection, settings, local_dir).page, kInstallFollows);
  EXPECT_EQ(files.files[cached(kFirst)], kGood);
  EXPECT_NE(file.cached_path(), nullptr);
}

TEST_F(Download, ARightCopyBelowAMirrorIsTakenAsCheckedWithoutAFetch) {
  packagesource &file = picked_foo({kFirst});
  files.files[cached(kFirst)] = kGood;
  last_factory.clear();
  EXPECT_EQ(download_packages(progress, display, connection, settings, local_dir).page, kInstallFollows);
  EXPECT_EQ(last_factory, "");
  EXPECT_EQ(std::string(file.cached_path()), "file://" + cached(kFirst));
  EXPECT_TRUE(file.cached_copy_checked());
}

TEST_F(Download, ACopyBelowAMirrorWithTheRightSizeButOtherBytesIsRemovedAndFetchedAgain) {
  packagesource &file = picked_foo({kFirst});
  std::string wrong = kGood;
  wrong[0] = 'T';
  files.files[cached(kFirst)] = wrong;
  peers[served(kFirst)] = Peer{{kGood}};
  EXPECT_EQ(download_packages(progress, display, connection, settings, local_dir).page, kInstallFollows);
  EXPECT_EQ(files.files[cached(kFirst)], kGood);
  EXPECT_EQ(std::string(file.cached_path()), "file://" + cached(kFirst));
  const std::vector<std::string> messages = log.messages();
  const auto removed = std::find(messages.begin(), messages.end(),
                                 "Removing " + cached(kFirst) +
                                     ": the cached copy is not the catalogue's file; fetching it again");
  EXPECT_NE(removed, messages.end());
  EXPECT_NE(std::find(removed, messages.end(), "Downloaded " + cached(kFirst)), messages.end());
}

TEST_F(Download, ACopyTheUserPutInTheDirectoryIsNeverRemoved) {
  packagesource &file = picked_foo({kFirst});
  std::string wrong = kGood;
  wrong[0] = 'T';
  files.files[std::string("/cache/") + kName] = wrong;
  peers[served(kFirst)] = Peer{{kGood}};
  last_factory.clear();
  EXPECT_EQ(download_packages(progress, display, connection, settings, local_dir).page, kInstallFollows);
  EXPECT_EQ(files.files[std::string("/cache/") + kName], wrong);
  EXPECT_EQ(std::string(file.cached_path()), std::string("file:///cache/") + kName);
  EXPECT_EQ(last_factory, "");
  // Left to the install's check.
  EXPECT_FALSE(file.cached_copy_checked());
}

// The run cannot go on: the fatal box is shown and the step returns, leaving the end to the front
// end, with the run's closing message as it was.
TEST_F(Download, AWrongSizedCopyPutDirectlyInTheDirectoryEndsTheRun) {
  packagesource &file = picked_foo({kFirst});
  files.files[std::string("/cache/") + kName] = "short";
  last_factory.clear();
  const DownloadOutcome outcome = download_packages(progress, display, connection, settings, local_dir);
  EXPECT_EQ(outcome.page, kRunEnds);
  EXPECT_EQ(closing_after_download(outcome, 0), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Package file foo has a corrupt local copy, please remove and retry.");
  EXPECT_EQ(log.messages().back(), "mbox fatal: " + boxes.shown()[0].text);
  // One file alone names it by its path.
  EXPECT_EQ(download_one(file, connection, display, local_dir), kRetrievalEndsRun);
  EXPECT_EQ(boxes.shown().back().text,
            std::string("Package file ") + kName + " has a corrupt local copy, please remove and retry.");
  EXPECT_EQ(last_factory, "");
  EXPECT_EQ(files.files[std::string("/cache/") + kName], "short");
}

TEST_F(Download, AFileThatCannotBeCreatedEndsTheRunAndNoOtherIsStarted) {
  local_dir = "bad";
  settings.parallel = 1;
  picked_foo({kFirst});
  PackageEntry &bar = entry("bar");
  VersionHandle b = version("bar", "2.0-1");
  bar.add_version(b);
  bar.desired_version = b;
  b->picked = true;
  // bar comes first in the database and from its one site; foo is never started.
  const std::string bar_url = served("http://mirror.example/zelvan", "x86_64/release/bar/bar-2.0-1.tar.xz");
  peers[bar_url] = Peer{{kGood}};
  peers[served(kFirst)] = Peer{{kGood}};
  const DownloadOutcome outcome = download_packages(progress, display, connection, settings, local_dir);
  EXPECT_EQ(outcome.page, kRunEnds);
  EXPECT_EQ(outcome.closing_message, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text.rfind("Can't open bad/", 0), 0u) << boxes.shown()[0].text;
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, bar_url);
}

TEST_F(Download, ANameReachingOutsideTheDirectoryIsRefused) {
  packagesource &file = picked_foo({kFirst});
  file.set_canonical_name("x86_64/../../outside.tar.xz");
  peers[served(kFirst, "x86_64/../../outside.tar.xz")] = Peer{{kGood}};
  last_factory.clear();
  EXPECT_EQ(download_one(file, connection, display, local_dir), 1);
  EXPECT_EQ(last_factory, "");
  EXPECT_TRUE(files.files.empty());
}

TEST_F(Download, UnattendedRunsRetryFourTimesThenEnd) {
  set_unattended_mode(1);
  picked_foo({});
  for (const char *left : {"3 retries", "2 retries", "1 retry", "0 retry"}) {
    EXPECT_EQ(download_packages(progress, display, connection, settings, local_dir).page, kSitePage);
    EXPECT_EQ(log.messages().back(), std::string("download error in unattended_mode: ") + left + " remaining.");
  }
  const DownloadOutcome last = download_packages(progress, display, connection, settings, local_dir);
  EXPECT_EQ(last.page, kRunEnds);
  EXPECT_EQ(closing_after_download(last, 0), msg::installation_incomplete);
  const std::vector<std::string> messages = log.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "download error in unattended_mode: out of retries"),
            messages.end());
}

TEST_F(Download, AttendedAnswersAndTheDownloadOnlyEnd) {
  struct Case {
    int source;
    bool fails;
    int answer;
    int page;
    int message;
    int before; // the closing message when the download starts
  } cases[] = {
      {internet_install, true, IDYES, kSitePage, 0, 0},  {internet_install, true, IDNO, kInstallFollows, 0, 0},
      {download_only, true, IDNO, kDesktopPage, 116, 0}, {download_only, false, 0, kDesktopPage, 110, 0},
      {internet_install, false, 0, kInstallFollows, 0, 0},
      // Found incomplete before (a request it could not carry out): it stays so, unless the
      // download itself is incomplete too.
      {download_only, false, 0, kDesktopPage, 117, 117}, {download_only, true, IDNO, kDesktopPage, 116, 117},
  };
  for (const Case &c : cases) {
    clear_database();
    peers.clear();
    files.clear();
    install_source = c.source;
    picked_foo({kFirst});
    if (!c.fails)
      peers[served(kFirst)] = Peer{{kGood}};
    if (c.answer)
      boxes.answer(c.answer);
    const DownloadOutcome outcome = download_packages(progress, display, connection, settings, local_dir);
    EXPECT_EQ(outcome.page, c.page) << c.source << " " << c.answer;
    EXPECT_EQ(closing_after_download(outcome, c.before), c.message) << c.source << " " << c.answer;
  }
  EXPECT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(boxes.shown().front().text, "Download Incomplete.  Try again?");
}

} // namespace
