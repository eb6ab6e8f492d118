#include <gtest/gtest.h>

#include <sstream>

#include "frame/options.h"
#include "frame/program_options.h"

namespace {

// A private set shaped like the program's, so each case starts from defaults.
struct Options {
  OptionSet set;
  BoolOption download{false, 'D', "download", "Download from internet", set};
  StringArrayOption site{'s', "site", "Download site", set, EmptyValue::refused};
  StringOption root{"", 'R', "root", "Root installation directory", false, set, EmptyValue::refused};
  StringOption arch{"", 'a', "arch", "architecture to install (x86_64 or x86)", false, set};
  BoolOption quiet{false, 'q', "quiet-mode", "Unattended setup mode", set};
  BoolOption no_admin{false, 'B', "no-admin", "Do not check", set};
  BoolOption help{false, 'h', "help", "print help", set};
  StringOption level{"", 'v', "level", "optional value", true, set};

  bool parse(std::vector<std::string> args) { return set.parse_options(args); }
};

} // namespace

TEST(OptionParsing, AcceptedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool quiet, no_admin, help;
    std::string root, arch;
    std::vector<std::string> sites;
  } cases[] = {
      {{"-q", "-B"}, true, true, false, "", "", {}},
      {{"-qB"}, true, true, false, "", "", {}},
      {{"-qBh"}, true, true, true, "", "", {}},
      {{"--quiet-modeX"}, true, false, false, "", "", {}},
      {{"--helpme"}, false, false, true, "", "", {}},
      {{"-q", "-q"}, true, false, false, "", "", {}},
      {{"-s", "one", "-s", "two"}, false, false, false, "", "", {"one", "two"}},
      {{"-R", "C:\\a", "-R", "C:\\b"}, false, false, false, "C:\\b", "", {}},
      {{"-R", "---x"}, false, false, false, "---x", "", {}},
      {{"--root= C:\\x"}, false, false, false, " C:\\x", "", {}},
      {{"--root=C:\\a=b"}, false, false, false, "C:\\a=b", "", {}},
      {{"--root", "C:\\z"}, false, false, false, "C:\\z", "", {}},
      {{"-a", ""}, false, false, false, "", "", {}},
      {{"-a=x86"}, false, false, false, "", "x86", {}},
      {{"--arch=x86"}, false, false, false, "", "x86", {}},
      {{"-", "-q", "--", "plain"}, true, false, false, "", "", {}},
  };
  for (const Case &c : cases) {
    Options o;
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ASSERT_TRUE(o.parse(c.args));
    EXPECT_EQ(bool(o.quiet), c.quiet);
    EXPECT_EQ(bool(o.no_admin), c.no_admin);
    EXPECT_EQ(bool(o.help), c.help);
    EXPECT_EQ(o.root.value(), c.root);
    EXPECT_EQ(o.arch.value(), c.arch);
    EXPECT_EQ(o.site.values(), c.sites);
  }
}

TEST(OptionParsing, RejectedCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> args;
    const char *why;
  } cases[] = {
      {{"-h=1"}, "-h (--help) takes no value"},
      {{"--help=1"}, "-h (--help) takes no value"},
      {{"--quiet"}, "unknown option \"--quiet\""},
      {{"-ax86"}, "-a (--arch) needs a value after \"=\" or as the next argument, not \"-ax86\""},
      {{"-a="}, "-a (--arch) needs a value"},
      {{"--root="}, "-R (--root) needs a value"},
      {{"-R", "-q"}, "-R (--root) needs a value"},
      {{"-R", "--root"}, "-R (--root) needs a value"},
      {{"-R"}, "-R (--root) needs a value"},
      {{"-R", "-"}, "-R (--root) needs a value"},
      {{"-Z"}, "unknown option \"-Z\""},
      {{"--nothing"}, "unknown option \"--nothing\""},
      {{"-qZ"}, "unknown option \"-Z\""},
      {{"-s"}, "-s (--site) needs a value"},
      {{"-R", ""}, "-R (--root) needs a value that is not empty"},
      {{"-q", "-s", "", "-s", "http://m/"}, "-s (--site) needs a value that is not empty"},
      {{"-v3"}, "-v (--level) takes a value only after \"=\""},
  };
  for (const Case &c : cases) {
    Options o;
    EXPECT_FALSE(o.parse(c.args)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.set.error(), c.why);
  }
  // A later parse that succeeds leaves no reason behind.
  Options o;
  EXPECT_FALSE(o.parse({"-Z"}));
  EXPECT_TRUE(o.parse({"-q"}));
  EXPECT_EQ(o.set.error(), "");
}

TEST(OptionParsing, NonOptionsAreKeptInOrder) {
  Options o;
  ASSERT_TRUE(o.parse({"first", "-", "---x", "--", "-q"}));
  EXPECT_EQ(o.set.nonOptions(), (std::vector<std::string>{"first", "-", "---x", "--"}));
  EXPECT_TRUE(o.quiet);
}

TEST(OptionParsing, ArgumentVectorSkipsProgramName) {
  Options o;
  char program[] = "setup", quiet[] = "-q";
  char *argv[] = {program, quiet, nullptr};
  EXPECT_TRUE(o.set.parse_options(1, argv));
  EXPECT_FALSE(o.quiet);
  EXPECT_TRUE(o.set.parse_options(2, argv));
  EXPECT_TRUE(o.quiet);
}

TEST(OptionParsing, OptionalValueOnlyAfterEquals) {
  Options o;
  ASSERT_TRUE(o.parse({"--level", "next"}));
  EXPECT_EQ(o.level.value(), "");
  EXPECT_EQ(o.set.nonOptions(), std::vector<std::string>{"next"});
  ASSERT_TRUE(o.parse({"-v=3"}));
  EXPECT_EQ(o.level.value(), "3");
  EXPECT_FALSE(o.parse({"-v3"}));
}

TEST(OptionParsing, EmptySetWithoutHandlerFails) {
  OptionSet empty;
  EXPECT_FALSE(empty.parse_options({"x"}));
  EXPECT_TRUE(empty.parse_options({}));
}

TEST(OptionParsing, LastRegisteredMatchWins) {
  OptionSet set;
  BoolOption first(false, 'x', "ex", "first", set);
  BoolOption second(false, 'x', "extra", "second", set);
  ASSERT_TRUE(set.parse_options({"-x"}));
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

TEST(OptionParsing, ShortFormsName) {
  Options o;
  EXPECT_EQ(o.quiet.shortOption(), "q");
  EXPECT_EQ(o.root.shortOption(), "R:");
  EXPECT_EQ(o.site.shortOption(), "s:");
  EXPECT_EQ(o.root.argumentKind(), ArgumentKind::Required);
  EXPECT_EQ(o.level.argumentKind(), ArgumentKind::Optional);
}

TEST(ProgramOptions, HelpTableListsEveryOptionInOrder) {
  std::ostringstream out;
  GetOption::GetInstance().print_usage(out);
  const std::string expected =
      " -D --download                     Download from internet\n"
      " -L --local-install                Install from local directory\n"
      " -s --site                         Download site\n"
      " -O --only-site                    Ignore all sites except for -s\n"
      " -R --root                         Root installation directory\n"
      " -x --remove-packages              Specify packages to uninstall\n"
      " -c --remove-categories            Specify categories to uninstall\n"
      " -P --packages                     Specify packages to install\n"
      " -C --categories                   Specify entire categories to install\n"
      " -p --proxy                        HTTP/FTP proxy (host:port)\n"
      " -a --arch                         architecture to install (x86_64 or x86)\n"
      " -q --quiet-mode                   Unattended setup mode\n"
      " -M --package-manager              Semi-attended chooser-only mode\n"
      " -B --no-admin                     Do not check for and enforce running as\n"
      "                                   Administrator\n"
      " -h --help                         print help\n"
      " -l --local-package-dir            Local package directory\n"
      " -r --no-replaceonreboot           Disable replacing in-use files on next\n"
      "                                   reboot.\n"
      " -X --no-verify                    Don't verify setup.ini signatures\n"
      " -n --no-shortcuts                 Disable creation of desktop and start menu\n"
      "                                   shortcuts\n"
      " -N --no-startmenu                 Disable creation of start menu shortcut\n"
      " -d --no-desktop                   Disable creation of desktop shortcut\n"
      " -K --pubkey                       URL of extra public key file (gpg format)\n"
      " -S --sexpr-pubkey                 Extra public key in s-expr format\n"
      " -u --untrusted-keys               Use untrusted keys from last-extrakeys\n"
      " -U --keep-untrusted-keys          Use untrusted keys and retain all\n"
      " -g --upgrade-also                 also upgrade installed packages\n"
      " -o --delete-orphans               remove orphaned packages\n"
      " -A --disable-buggy-antivirus      Disable known or suspected buggy anti virus\n"
      "                                   software packages during execution.\n";
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(GetOption::GetInstance().options().size(), 28u);
}

TEST(ProgramOptions, OptionsThatNameAPathOrAURLRefuseAnEmptyValue) {
  std::vector<std::string> refusing;
  for (const Option *option : GetOption::GetInstance().options())
    if (option->refuses_empty())
      refusing.push_back(option->longOption());
  EXPECT_EQ(refusing, (std::vector<std::string>{"site", "root", "proxy", "local-package-dir", "pubkey"}));
}

TEST(ProgramOptions, LettersAndNamesAreUnique) {
  const auto &options = GetOption::GetInstance().options();
  for (size_t i = 0; i < options.size(); ++i)
    for (size_t j = i + 1; j < options.size(); ++j) {
      EXPECT_NE(options[i]->shortOption()[0], options[j]->shortOption()[0]);
      EXPECT_NE(options[i]->longOption(), options[j]->longOption());
    }
}

TEST(HelpTable, UnbrokenRunIsCutAtTheWidth) {
  OptionSet set;
  BoolOption wide(false, 'w', "wide", std::string(50, 'x') + " end", set);
  std::ostringstream out;
  set.print_usage(out);
  EXPECT_EQ(out.str(), " -w --wide                         " + std::string(45, 'x') + "\n" + std::string(35, ' ') +
                           "xxxxx end\n");
}
