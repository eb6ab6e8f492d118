// What the libraries are handed from the command line. The program's options are process-wide and
// parsed once, so one test reads the defaults first and then a command line that sets them all.
#include "app/option_values.h"

#include <gtest/gtest.h>

#include "app/run_context.h"
#include "frame/program_options.h"
#include "package_db_fixture.h"
#include "packages/package_entry.h"

namespace {

class OptionValues : public PackageDbTest {};

// Every value checked on the defaults is checked again after parsing and must have changed. Two
// start true and become false, while the rest start false or empty, so a value that is not copied
// into the context fails one of the two rounds.
TEST_F(OptionValues, TheContextTakesEveryValueTheLibrariesReadFromTheCommandLine) {
  RunContext defaults;
  take_option_values(defaults);
  EXPECT_TRUE(defaults.install.replace_at_reboot);
  EXPECT_TRUE(defaults.signatures.verify);
  EXPECT_FALSE(defaults.signatures.keys.use_untrusted);
  EXPECT_FALSE(defaults.signatures.keys.keep_untrusted);
  EXPECT_TRUE(defaults.signatures.keys.key_urls.empty());
  EXPECT_TRUE(defaults.signatures.keys.sexpr_keys.empty());
  EXPECT_TRUE(defaults.options.sites.empty());
  EXPECT_FALSE(defaults.options.only_site);
  EXPECT_FALSE(defaults.requests.named_any());

  // An assertion that stops the test, because the checks below mean nothing if the command line
  // was refused. "-s" is given twice to show that its values add up, and "-P" names two packages
  // in one argument.
  ASSERT_TRUE(GetOption::GetInstance().parse_options(
      {"-r", "-X", "-u", "-U", "-K", "http://127.0.0.1/a.gpg", "-S", "(public-key)", "-s", "http://one/", "-s",
       "http://two/", "-O", "-P", "bash,vim", "-C", "Devel", "-x", "old", "-c", "Games"}));
  RunContext context;
  take_option_values(context);
  EXPECT_FALSE(context.install.replace_at_reboot);
  EXPECT_FALSE(context.signatures.verify);
  EXPECT_TRUE(context.signatures.keys.use_untrusted);
  EXPECT_TRUE(context.signatures.keys.keep_untrusted);
  EXPECT_EQ(context.signatures.keys.key_urls, std::vector<std::string>{"http://127.0.0.1/a.gpg"});
  EXPECT_EQ(context.signatures.keys.sexpr_keys, std::vector<std::string>{"(public-key)"});
  // Both sites are kept, in the order they were given.
  EXPECT_EQ(context.options.sites, (std::vector<std::string>{"http://one/", "http://two/"}));
  EXPECT_TRUE(context.options.only_site);
  EXPECT_TRUE(context.requests.named_any());

  // Each of the first four rows matches one option: vim by name through "-P", gcc by its category
  // through "-C", old by name through "-x", chess by its category through "-c". The last matches
  // none and must be neither wanted nor removed.
  struct Case {
    const char *name, *category;
    bool wanted, removal;
  } cases[] = {
      {"vim", "Base", true, false},
      {"gcc", "Devel", true, false},
      {"old", "Base", false, true},
      {"chess", "Games", false, true},
      {"other", "Base", false, false},
  };
  for (const Case &c : cases) {
    // All rows share the same two checks, so a failure needs the package's name to tell which row
    // it was.
    SCOPED_TRACE(c.name);
    // A local entry that is not put into the database; the requests judge it by its name and the
    // category added next.
    PackageEntry entry(c.name);
    entry.add_category(c.category);
    EXPECT_EQ(context.requests.wanted(entry), c.wanted);
    EXPECT_EQ(context.requests.removal(entry), c.removal);
  }
}

} // namespace
