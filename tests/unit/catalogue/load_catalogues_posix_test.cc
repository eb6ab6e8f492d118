// The catalogue load from mirrors over the scripted transports, with the local package directory
// ("file://") and the root ("zelfile://") in memory: which file is taken, what is reported, what is
// saved, and the checks on the newest catalogue.
#include "catalogue/load_catalogues.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../io/archive_fixtures.h"
#include "catalogue/newest_catalogue_seen.h"
#include "frame/package_target.h"
#include "frame/page_numbers.h"
#include "catalogue/signature_check.h"
#include "frame/user_interface.h"
#include "frame/text.h"
#include "io/mount.h"
#include "memory_provider.h"
#include "net/mirror_site.h"
#include "transports/netio.h"
#include "package_db_fixture.h"
#include "recording_progress.h"
#include "scripted_boxes.h"
#include "scripted_transports.h"

namespace {

using fixtures::bzip2_bytes;
using fixtures::xz_bytes;

const char *const kSite = "http://m.example/zelvan/";
const char *const kSaved = "/cache/http%3a%2f%2fm.example%2fzelvan%2f/x86_64/setup.ini";

std::string catalogue(const std::string &timestamp = "1700000000", const std::string &version = "2.844") {
  return "setup-timestamp: " + timestamp + "\nsetup-version: " + version +
         "\n\n@ foo\nsdesc: \"foo\"\ncategory: Base\nversion: 1.0-1\n"
         "install: x86_64/release/foo/foo-1.0-1.tar.xz 100 0123456789abcdef0123456789abcdef\n";
}

class LoadCatalogues : public PackageDbTest {
protected:
  void SetUp() override {
    peers.clear();
    files.clear();
    root.clear();
  }

  // The run's chosen mirrors and the newest catalogue its loads have seen.
  std::vector<MirrorSite> sites = {MirrorSite(kSite)};
  const ConnectionSettings connection{kNetMethodDirect};
  const PackageTarget packages{"/cache"};
  NewestCatalogue newest;
  // As with -X, unless a test checks the signatures.
  SignatureSettings signatures{false, {}};

  void serve(const std::string &name, const std::string &content) { peers[kSite + name] = Peer{{content}}; }

  // The URLs retrieved, in order, as the retrieval logs them.
  std::vector<std::string> retrieved() const {
    std::vector<std::string> urls;
    for (const std::string &text : log.messages())
      if (text.rfind("get_url_to_membuf ", 0) == 0)
        urls.push_back(text.substr(18));
    return urls;
  }

  bool logged(const std::string &text) const {
    const std::vector<std::string> messages = log.messages();
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  }

  MemoryProvider &files = memory_provider("file://");
  MemoryProvider &root = zelfile_memory();
  RecordingProgress progress;
  ScriptedBoxes boxes;
};

TEST_F(LoadCatalogues, ADamagedInstalledDatabaseEndsTheRunBeforeAnythingIsFetched) {
  serve("x86_64/setup.bz2", bzip2_bytes(catalogue()));
  db().installed_db_damage = DamagedLine{3, "bash bash-4"};
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), kRunEnds);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().front().text,
            "The installed database " + replace_all(to_native_path("/etc/setup/installed.db"), "/", "\\") +
                " cannot be read at line 3 (\"bash bash-4\"); nothing was changed. Repair or restore the file and "
                "run setup again.");
  EXPECT_TRUE(retrieved().empty());
  EXPECT_TRUE(db().packages.empty());
}

TEST_F(LoadCatalogues, TheCompressedCatalogueIsUsedAndSavedDecompressed) {
  serve("x86_64/setup.bz2", bzip2_bytes(catalogue()));
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), 1);
  EXPECT_EQ(retrieved(), std::vector<std::string>{kSite + std::string("x86_64/setup.bz2")});
  EXPECT_EQ(db().packages.count("foo"), 1u);
  EXPECT_EQ(files.files[kSaved], catalogue());
  // Written beside, forced onto the disk, renamed over: never half a catalogue.
  EXPECT_EQ(files.moves, std::vector<std::string>{std::string(kSaved) + ".tmp>" + kSaved});
  EXPECT_EQ(files.synced, std::vector<std::string>{std::string(kSaved) + ".tmp"});
  EXPECT_EQ(root.files["/etc/setup/timestamp"], "1700000000");
  EXPECT_EQ(newest.timestamp, 1700000000u);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LoadCatalogues, ADamagedOrOversizedCompressedCatalogueFallsBackToThePlainOne) {
  const std::string packed = bzip2_bytes(catalogue() + "# " + fixtures::sample_text(20000));
  const std::string damaged = packed.substr(0, packed.size() / 2);
  // Concatenated xz streams of zeros: small on the wire, more than 256 MiB unpacked.
  const std::string mebibyte = xz_bytes(std::string(size_t(1) << 20, '\0'));
  std::string bomb;
  for (int i = 0; i < 257; ++i)
    bomb += mebibyte;
  for (const std::string &compressed : {damaged, bomb}) {
    clear_database();
    files.clear();
    const size_t before = retrieved().size();
    serve("x86_64/setup.bz2", compressed);
    serve("x86_64/setup.ini", catalogue());
    EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), 1);
    const std::vector<std::string> urls = retrieved();
    EXPECT_EQ(std::vector<std::string>(urls.begin() + static_cast<long>(before), urls.end()),
              (std::vector<std::string>{kSite + std::string("x86_64/setup.bz2"), kSite + std::string("x86_64/setup.ini")}));
    EXPECT_EQ(files.files[kSaved], catalogue());
  }
  const std::vector<std::string> messages = log.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string &text) {
    return text.find("decompresses to more than 256 MiB") != std::string::npos;
  }));
}

TEST_F(LoadCatalogues, WithVerificationAMissingSignatureRejectsTheFileInOneBoxWithItsReason) {
  signatures.verify = true;
  serve("x86_64/setup.bz2", bzip2_bytes(catalogue()));
  serve("x86_64/setup.ini", catalogue());
  peers[kSite + std::string("x86_64/setup.bz2.sig")].failure = "http://m.example/zelvan/x86_64/setup.bz2.sig: status 404";
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), 0);
  // The plain catalogue's signature is missing too, but the mirror gets one box: the first failure.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Unable to get http://m.example/zelvan/x86_64/setup.bz2.sig from "
                                   "<http://m.example/zelvan/>\nhttp://m.example/zelvan/x86_64/setup.bz2.sig: status 404");
  EXPECT_TRUE(logged("mbox note: " + boxes.shown()[0].text));
  EXPECT_EQ(files.files.count(kSaved), 0u);
  EXPECT_EQ(root.files.count("/etc/setup/timestamp"), 0u);
}

TEST_F(LoadCatalogues, ASiteWithoutAnyCatalogueIsReportedOnce) {
  peers[kSite + std::string("x86_64/setup.ini")].failure = "m.example:80 refused the connection";
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Unable to get setup.ini from <http://m.example/zelvan/>\nm.example:80 refused the connection");
}

TEST_F(LoadCatalogues, ASitesPasswordIsNeitherShownNorInTheNameOfItsDirectory) {
  const std::string site = "http://user:secret@m.example/zelvan/";
  sites = {MirrorSite(site)};
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Unable to get setup.ini from <http://user:****@m.example/zelvan/>");
  peers[site + "x86_64/setup.ini"] = Peer{{catalogue()}};
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), 1);
  EXPECT_EQ(files.files[kSaved], catalogue());
  for (const std::string &text : log.messages())
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

TEST_F(LoadCatalogues, ParseErrorsAreLoggedNotShownUnattendedAndNothingIsSaved) {
  set_unattended_mode(1);
  serve("x86_64/setup.ini", catalogue() + "install: \n@\n");
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), 0);
  EXPECT_TRUE(boxes.shown().empty());
  const std::vector<std::string> messages = log.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string &text) {
    return text.rfind("mbox error: http://m.example/zelvan/x86_64/setup.ini line ", 0) == 0;
  }));
  EXPECT_EQ(files.files.count(kSaved), 0u);
}

TEST_F(LoadCatalogues, AnOlderCatalogueThanLastTimeIsQuestioned) {
  serve("x86_64/setup.ini", catalogue("1600000000"));
  // Attended, "No" ends the run.
  root.files["/etc/setup/timestamp"] = "1700000000";
  boxes.answer(IDNO);
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, newest, signatures, install_source), kRunEnds);
  EXPECT_EQ(boxes.shown().at(0).text, "This setup.ini is older than the one you used last time you installed "
                                      "zelvan.  Proceed anyway?");
  EXPECT_EQ(root.files["/etc/setup/timestamp"], "1700000000");
  // Unattended, a run that has seen nothing newer goes on, says so, and records the older time stamp.
  set_unattended_mode(1);
  NewestCatalogue fresh_run;
  EXPECT_EQ(load_catalogues(progress, sites, connection, packages, fresh_run, signatures, install_source), 1);
  EXPECT_TRUE(logged("Going on with a catalogue older than the one installed from last time (1600000000 < "
                     "1700000000)"));
  EXPECT_EQ(root.files["/etc/setup/timestamp"], "1600000000");
}

TEST_F(LoadCatalogues, ANewerProgramIsAnnouncedOnlyForATimeStampedCatalogue) {
  for (const char *timestamp : {"1700000000", "0"}) {
    clear_database();
    peers.clear();
    NewestCatalogue fresh_run;
    const size_t before = boxes.shown().size();
    serve("x86_64/setup.ini", catalogue(timestamp, "2.900"));
    EXPECT_EQ(load_catalogues(progress, sites, connection, packages, fresh_run, signatures, install_source), 1);
    const bool announced = std::any_of(boxes.shown().begin() + static_cast<long>(before), boxes.shown().end(),
                                       [](const ShownBox &box) {
                                         return box.text.find("claims version 2.900 is available") != std::string::npos;
                                       });
    EXPECT_EQ(announced, std::string(timestamp) != "0") << timestamp;
  }
}

} // namespace
