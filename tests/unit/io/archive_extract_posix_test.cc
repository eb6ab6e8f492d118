// Extraction under "zelfile://", reaching files kept in memory (the native build has no root).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "io/archive_held_entry.h"
#include "io/archive_tar.h"
#include "memory_provider.h"
#include "test_log.h"

using namespace fixtures;

namespace {

// Also records the permission bits of directories it is asked to make, and fails for the paths it
// is told to: a path that cannot be made cannot be opened either, for its directory is not there.
class RootInMemory : public MemoryProvider {
public:
  // The base class is called first and its result dropped: the answer is 1 for a path listed in
  // unmakeable and 0 for others. The bits are recorded before that check, so directory_modes also
  // holds paths whose making was reported as failed.
  int mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const override {
    MemoryProvider::mkdir_p(kind, path, permissions);
    directory_modes[path] = permissions;
    return unmakeable.count(path) ? 1 : 0;
  }
  // A listed path is handed on as "bad" + path, so "/busy" becomes "bad/busy", and the tests count
  // on MemoryProvider failing to open that. Paths are compared whole, which is why "/busy.new"
  // still opens while "/busy" does not.
  std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode, mode_t permissions) const override {
    return MemoryProvider::open(unopenable.count(path) || unmakeable.count(path) ? "bad" + path : path, mode,
                                permissions);
  }
  // Mutable because mkdir_p is const. A path made twice keeps the bits of the later call.
  mutable std::map<std::string, mode_t> directory_modes;
  std::set<std::string> unmakeable, unopenable;
};

// One provider serves the whole process and is registered on the first call: the comma expression
// makes the registration part of initialising a static, which C++ does once. What one test leaves
// in it the next would see, hence the clearing in SetUp.
RootInMemory &root() {
  static RootInMemory provider;
  static bool registered = (io_stream::register_provider(provider, "zelfile://"), true);
  (void)registered;
  return provider;
}

class Extraction : public ::testing::Test {
protected:
  // Empties the shared provider. clear() comes from the base class, so the members added here are
  // cleared one by one, and a new member needs its own line. A test may also call this by hand to
  // start a second run from an empty root.
  void SetUp() override {
    root().clear();
    root().directory_modes.clear();
    root().unmakeable.clear();
    root().unopenable.clear();
  }

  // Extracts every entry under "zelfile://" + "/", giving "name=result" for each, passing over
  // those found busy; held: each entry is first taken into memory and extracted from there.
  std::vector<std::string> extract_all(const std::string &bytes, bool held = false) {
    std::unique_ptr<io_stream> parent = memory_stream(bytes);
    std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
    std::vector<std::string> results;
    // Bytes that are not taken for a tar give an empty list, so a test that compares two runs must
    // also check that the list is not empty.
    if (!tar)
      return results;
    // A busy entry stays current; the engine gives up on it in the end.
    while (tar->next_entry() == archive_next::entry) {
      const std::string name = tar->entry().name;
      std::unique_ptr<archive_held_entry> entry = held ? archive_held_entry::take(*tar) : nullptr;
      // The two branches have different types, and the cast gives them their common base. The held
      // entry lives until the end of this pass through the loop, longer than the reference to it.
      archive &source = held ? static_cast<archive &>(*entry) : *tar;
      // The number is 0 for an extracted entry and 9 for one that is refused or whose data runs
      // out. A busy entry is put down once too, as the next call of next_entry moves past it.
      results.push_back(name + "=" + std::to_string(archive::extract_current(source, "zelfile://", "/")));
    }
    return results;
  }

  QuietStdout quiet;
  // Fetched when the fixture object is built, which GoogleTest does anew for each test. Calling
  // SetUp again within a test does not renew it, so earlier lines remain.
  TestLog &log = fresh_test_log();
};

} // namespace

TEST_F(Extraction, WritesFilesLinksAndDirectories) {
  // 0750 and 0755 differ from the 0644 that TarEntry starts with, so the checks below can tell
  // bits read from the header from that default.
  TarEntry dir = tar_item("usr/bin/", '5');
  dir.mode = 0750;
  // 20000 bytes are 39 blocks and 32 bytes, so 480 bytes of padding follow in the archive and must
  // not reach the file.
  TarEntry tool = tar_item("usr/bin/tool", '0', sample_text(20000));
  tool.mode = 0755;
  // Longer than the 100 bytes of the header's name field, so the name has to come from the
  // long-name record.
  const std::string long_name = std::string(150, 'l');
  // The hard link follows the file it names, because a link whose target is not there yet is
  // reported busy instead of made.
  std::vector<std::string> results =
      extract_all(tar_entry(dir) + tar_entry(tool) + tar_entry(tar_item("usr/bin/hard", '1', "", "usr/bin/tool")) +
                  tar_entry(tar_item("usr/bin/soft", '2', "", "../lib/x")) +
                  tar_long_name_entry(tar_item(long_name, '0', "long")) + tar_end());
  EXPECT_EQ(results, (std::vector<std::string>{"usr/bin/=0", "usr/bin/tool=0", "usr/bin/hard=0", "usr/bin/soft=0",
                                               long_name + "=0"}));
  EXPECT_EQ(root().directory_modes["/usr/bin"], 0750) << "made without the slash, with the entry's bits";
  EXPECT_TRUE(same_bytes(root().files["/usr/bin/tool"], tool.data));
  EXPECT_EQ(root().modes["/usr/bin/tool"], 0755);
  EXPECT_TRUE(same_bytes(root().files["/usr/bin/hard"], tool.data));
  // A hard link is recorded with "=" and its target turned into a path under the root, a symbolic
  // link with "->" and its text unchanged.
  EXPECT_EQ(root().links, (std::vector<std::string>{"/usr/bin/hard=/usr/bin/tool", "/usr/bin/soft->../lib/x"}));
  EXPECT_EQ(root().files["/" + long_name], "long");
}

TEST_F(Extraction, DirectoriesNamedBySlashesAloneStayBelowThePrefix) {
  EXPECT_EQ(extract_all(tar_entry(tar_item("/", '5')) + tar_entry(tar_item("///", '5')) + tar_end()),
            (std::vector<std::string>{"/=0", "///=0"}));
  // Both names come down to the same path "/", however many slashes they have.
  EXPECT_EQ(root().made, (std::vector<std::string>{"0/", "0/"}));
}

TEST_F(Extraction, PathsThatLeaveTheRootAreRefused) {
  // "a/../../x" goes down one level and up two. "a/..\\..\\x" does the same with backslashes,
  // which therefore have to count as separators. "a/.." gets no higher than the root itself and is
  // refused all the same.
  const std::vector<std::string> refused = {"../x", "a/../../x", "a/..\\..\\x", "..", "a/.."};
  std::string bytes;
  for (const std::string &name : refused)
    bytes += tar_entry(tar_item(name, '0', "evil"));
  // The same target is refused for the hard link, which would give access to the file outside, and
  // accepted for the symbolic link, which merely stores the text.
  bytes += tar_entry(tar_item("a/hard", '1', "", "../../x")) + tar_entry(tar_item("a/soft", '2', "", "../../x"));
  // Absolute and drive or server forms still land inside the root.
  bytes += tar_entry(tar_item("/x", '0', "1")) + tar_entry(tar_item("C:x", '0', "2")) +
           tar_entry(tar_item("\\\\srv\\x", '0', "3")) + tar_entry(tar_item("a..b/..c", '0', "4")) + tar_end();
  std::vector<std::string> results = extract_all(bytes);
  std::vector<std::string> expected;
  for (const std::string &name : refused)
    expected.push_back(name + "=9");
  expected.insert(expected.end(), {"a/hard=9", "a/soft=0", "/x=0", "C:x=0", "\\\\srv\\x=0", "a..b/..c=0"});
  EXPECT_EQ(results, expected);

  // The name is appended to "/" as it stands, so "/x" gives "//x" and "C:x" becomes an ordinary
  // name below the root. In "a..b/..c" no whole component is "..", so it is accepted.
  EXPECT_EQ(root().files, (std::map<std::string, std::string>{
                              {"//x", "1"}, {"/C:x", "2"}, {"/\\\\srv\\x", "3"}, {"/a..b/..c", "4"}}));
  EXPECT_EQ(root().links, std::vector<std::string>{"/a/soft->../../x"}) << "symbolic-link texts are stored as they are";
  // The one ".." allowed in a made path is that of "a..b". For "/a..b" both searches give 2, and
  // for a path without dots both give npos, but "/../x" would give 1 and npos and fail.
  for (const std::string &made : root().made)
    EXPECT_EQ(made.find(".."), made.find("..b")) << made;
  // rfind with position 0 tests whether the line starts with the word. Other log lines are left
  // out, so they cannot upset the comparison.
  std::vector<std::string> lines;
  for (const std::string &line : log.messages())
    if (line.rfind("Refusing", 0) == 0)
      lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Refusing to extract ../x outside the install root",
                       "Refusing to extract a/../../x outside the install root",
                       "Refusing to extract a/..\\..\\x outside the install root",
                       "Refusing to extract .. outside the install root",
                       "Refusing to extract a/.. outside the install root",
                       "Refusing to extract a/hard as a hard link to ../../x outside the install root",
                   }));
}

TEST_F(Extraction, OnlyDirectoriesMayNameTheRootOrEndWithoutAName) {
  std::string bytes;
  // As regular files these either name the root or end in a slash or a "." component. "a\\." shows
  // that a backslash separates components here too.
  const std::vector<std::string> refused = {".", "./", "/", "//./", "bin/.", "bin/", "a\\."};
  for (const std::string &name : refused)
    bytes += tar_entry(tar_item(name, '0', "evil"));
  // Links may not stand in for the root, nor may a hard link point to a name that means a
  // directory. The last two entries repeat "." and "./" as directories, which is accepted.
  bytes += tar_entry(tar_item(".", '2', "", "target")) + tar_entry(tar_item("./", '1', "", "x")) +
           tar_entry(tar_item("x", '0', "1")) + tar_entry(tar_item("hard", '1', "", ".")) +
           tar_entry(tar_item("hard2", '1', "", "bin/")) + tar_entry(tar_item(".", '5')) +
           tar_entry(tar_item("./", '5')) + tar_end();
  std::vector<std::string> expected;
  for (const std::string &name : refused)
    expected.push_back(name + "=9");
  expected.insert(expected.end(), {".=9", "./=9", "x=0", "hard=9", "hard2=9", ".=0", "./=0"});
  EXPECT_EQ(extract_all(bytes), expected);
  EXPECT_EQ(root().files, (std::map<std::string, std::string>{{"/x", "1"}}));
  EXPECT_TRUE(root().links.empty());
  EXPECT_TRUE(root().moves.empty());
  std::vector<std::string> lines;
  for (const std::string &line : log.messages())
    if (line.rfind("Refusing", 0) == 0)
      lines.push_back(line);
  // Seven refused files and four refused links make eleven lines. This is an ASSERT because
  // front() and back() below need a list that is not empty.
  ASSERT_EQ(lines.size(), refused.size() + 4);
  EXPECT_EQ(lines.front(), "Refusing to extract . in place of a directory");
  EXPECT_EQ(lines.back(), "Refusing to extract hard2 as a hard link to bin/ which names a directory");
}

// Every look at a missing name costs a directory scan under Wine: a file whose create succeeds is
// never preceded by making its path.
TEST_F(Extraction, ANewFileIsCreatedWithoutMakingItsPathFirst) {
  EXPECT_EQ(extract_all(tar_entry(tar_item("usr/bin/new", '0', "n")) + tar_end()),
            (std::vector<std::string>{"usr/bin/new=0"}));
  EXPECT_EQ(root().files["/usr/bin/new"], "n");
  // The provider's mkdir_p records each call it gets, so an empty map proves that it was not
  // called.
  EXPECT_TRUE(root().directory_modes.empty());
}

TEST_F(Extraction, ABusyTargetLeavesTheEntryToExtractAgain) {
  // Exactly this path fails, so the later attempt with the suffix ".new" goes to "/busy.new" and
  // gets through.
  root().unopenable.insert("/busy");
  std::unique_ptr<io_stream> parent =
      memory_stream(tar_entry(tar_item("busy", '0', "new")) + tar_entry(tar_item("after", '0', "a")) + tar_end());
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  EXPECT_EQ(archive::extract_current(*tar, "zelfile://", "/"), archive::kTargetBusy);
  EXPECT_EQ(log.messages().back(), "Failed to open zelfile:///busy for writing.");
  EXPECT_EQ(archive::extract_current(*tar, "zelfile://", "/", ".new"), archive::kExtracted);
  // The full data arrives on the second attempt, so the failed one must not have used up any of
  // it.
  EXPECT_EQ(root().files["/busy.new"], "new");
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  EXPECT_EQ(tar->entry().name, "after");

  // Here the file's own path is listed, which makes both open and mkdir_p fail. Creating is tried
  // first and the path is made after that fails, so the log names the path as what went wrong.
  root().unmakeable.insert("/after");
  EXPECT_EQ(archive::extract_current(*tar, "zelfile://", "/"), archive::kTargetBusy) << "a path that cannot be made";
  EXPECT_EQ(log.messages().back(), "Failed to make the path for zelfile:///after");
  EXPECT_EQ(tar->next_entry(), archive_next::end) << "passing over a busy entry";
}

TEST_F(Extraction, AHardLinkThatCannotBeMadeStaysCurrent) {
  std::unique_ptr<io_stream> parent = memory_stream(tar_entry(tar_item("link", '1', "", "missing")) +
                                                    tar_entry(tar_item("after", '0', "a")) + tar_end());
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  // A missing link target counts as busy rather than failed, which keeps the entry current.
  // Putting the target into the provider then lets the same call succeed.
  EXPECT_EQ(archive::extract_current(*tar, "zelfile://", "/"), archive::kTargetBusy);
  root().files["/missing"] = "now there";
  EXPECT_EQ(archive::extract_current(*tar, "zelfile://", "/"), archive::kExtracted) << "a retry makes the link";
  EXPECT_EQ(root().files["/link"], "now there");
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  EXPECT_EQ(tar->entry().name, "after");
}

TEST_F(Extraction, DataCutShortRemovesThePartialFile) {
  const std::string whole = tar_entry(tar_item("cut", '0', sample_text(40000)));
  // The cut leaves the 512-byte header and 19488 of the 40000 data bytes, so the file has been
  // started when the data runs out.
  std::vector<std::string> results = extract_all(whole.substr(0, 20000));
  EXPECT_EQ(results, std::vector<std::string>{"cut=9"});
  // Counts the key instead of reading files["/cut"], which would insert an empty file and hide the
  // difference between empty and removed.
  EXPECT_EQ(root().files.count("/cut"), 0u);
  EXPECT_EQ(log.messages().back(), "Failed to output zelfile:///cut");
}

// The thread decoding an archive reads its entries ahead into memory: a held entry extracts as
// the archive's own would, with the same results, files, links, directories and log lines.
TEST_F(Extraction, AHeldEntryExtractsAsTheArchiveWould) {
  TarEntry tool = tar_item("usr/bin/tool", '0', sample_text(300000));
  tool.mode = 0755;
  TarEntry dir = tar_item("usr/lib/", '5');
  dir.mode = 0750;
  const std::string cut = tar_entry(tar_item("a", '0', "first")) + tar_entry(tar_item("cut", '0', sample_text(40000)));
  // The first archive extracts in full, the second holds refused names and a hard link without its
  // target, and the third breaks off inside "cut" with 20448 of its 40000 data bytes left.
  const std::string archives[] = {
      tar_entry(dir) + tar_entry(tool) + tar_entry(tar_item("usr/bin/hard", '1', "", "usr/bin/tool")) +
          tar_entry(tar_item("usr/bin/soft", '2', "", "tool")) + tar_entry(tar_item("usr/bin/empty", '0')) +
          tar_long_name_entry(tar_item(std::string(150, 'l'), '0', "long")) + tar_end(),
      tar_entry(tar_item("../x", '0', "evil")) + tar_entry(tar_item("bin/.", '0', "x")) +
          tar_entry(tar_item("hard", '1', "", "missing")) + tar_end(),
      cut.substr(0, cut.size() - 20000),
  };
  for (const std::string &bytes : archives) {
    // Indexed by the bool held: 0 is extraction straight from the archive, 1 is extraction from
    // held entries.
    struct Outcome {
      std::vector<std::string> results, links, made, log;
      std::map<std::string, std::string> files;
      std::map<std::string, mode_t> modes, directory_modes;
    } outcome[2];
    for (bool held : {false, true}) {
      SetUp();
      // The log carries on from the run before, so the lines of this run start at this count.
      const size_t logged = log.messages().size();
      Outcome &o = outcome[held];
      o.results = extract_all(bytes, held);
      o.links = root().links;
      o.made = root().made;
      o.files = root().files;
      o.modes = root().modes;
      o.directory_modes = root().directory_modes;
      // Copied once so that both iterators below belong to the same vector.
      const std::vector<std::string> messages = log.messages();
      o.log.assign(messages.begin() + static_cast<std::ptrdiff_t>(logged), messages.end());
    }
    // Two empty runs would compare equal and prove nothing.
    EXPECT_FALSE(outcome[0].results.empty());
    EXPECT_EQ(outcome[1].results, outcome[0].results);
    EXPECT_EQ(outcome[1].files, outcome[0].files);
    EXPECT_EQ(outcome[1].modes, outcome[0].modes);
    EXPECT_EQ(outcome[1].links, outcome[0].links);
    EXPECT_EQ(outcome[1].made, outcome[0].made);
    EXPECT_EQ(outcome[1].directory_modes, outcome[0].directory_modes);
    EXPECT_EQ(outcome[1].log, outcome[0].log);
  }
}

// A held entry whose target was busy stays current, to be written again or beside its target,
// until it is let go.
TEST_F(Extraction, AHeldEntryStaysCurrentUntilLetGo) {
  root().unopenable.insert("/busy");
  std::unique_ptr<io_stream> parent =
      memory_stream(tar_entry(tar_item("busy", '0', "new")) + tar_entry(tar_item("after", '0', "a")) + tar_end());
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  // Taking the entry puts its data in memory, so the archive can move on to "after" while this one
  // is still waiting to be written.
  std::unique_ptr<archive_held_entry> held = archive_held_entry::take(*tar);
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  EXPECT_EQ(tar->entry().name, "after") << "taken from the archive";
  EXPECT_EQ(held->entry().name, "busy");
  EXPECT_EQ(archive::extract_current(*held, "zelfile://", "/"), archive::kTargetBusy);
  // Asked twice to show that a failed attempt does not use up the held entry.
  EXPECT_EQ(archive::extract_current(*held, "zelfile://", "/"), archive::kTargetBusy);
  // With the target free again, the kFailed further down can come from nothing but the missing
  // entry. The suffix still sends this extraction to "/busy.new" alone.
  root().unopenable.clear();
  EXPECT_EQ(archive::extract_current(*held, "zelfile://", "/", ".new"), archive::kExtracted);
  EXPECT_EQ(root().files["/busy.new"], "new");
  // A held entry is an archive of one entry: moving on lets it go and reports the end, after which
  // there is no name and nothing to extract.
  EXPECT_EQ(held->next_entry(), archive_next::end);
  EXPECT_EQ(held->entry().name, "");
  EXPECT_EQ(archive::extract_current(*held, "zelfile://", "/"), archive::kFailed);
  EXPECT_EQ(root().files.count("/busy"), 0u);
}
