/*
 * Checks the helpers that work on single lines of the installed-package database, without any
 * file. They follow a line's way through the reader: the first line decides the format, a record
 * line is split into name and archive file name, and the version is cut out of that file name. The
 * last tests cover the text shown for a damaged line and the record line that is written.
 */
#include <gtest/gtest.h>

#include "packages/installed_db_lines.h"

TEST(InstalledDbLines, FormatFromFirstLine) {
  struct Case {
    const char *line;
    int format;
  } cases[] = {
      {"INSTALLED.DB 2", 2},
      {"installed.db 2", 2},     // the word is compared ignoring case
      {"Installed.Db\t2 extra", 2},
      {"INSTALLED.DB 1", 1},     // only 2 is format 2
      {"INSTALLED.DB 20", 1},
      {"INSTALLED.DB", 1},       // no number
      {"INSTALLED.DB two", 1},
      {"INSTALLED.DBX 2", 1},
      {"bash bash-4.1-1.tar.bz2 0", 1},
      {"", 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(installed_db_format(c.line), c.format) << c.line;
}

// Leading blanks are skipped and a tab separates words as a space does. Blanks after a lone name
// do not count as a second word, so "bash  " is refused like "bash".
TEST(InstalledDbLines, RecordTakesTheFirstTwoWords) {
  InstalledRecord record;
  ASSERT_TRUE(split_installed_record("  bash\tbash-4.1.10-4.tar.bz2 0 ignored", record));
  EXPECT_EQ(record.name, "bash");
  EXPECT_EQ(record.file_name, "bash-4.1.10-4.tar.bz2");
  for (const char *short_line : {"", "   ", "bash", "bash  "})
    EXPECT_FALSE(split_installed_record(short_line, record)) << short_line;
}

// The known name is removed first, then the extensions: "bash-4.1.10-4.tar.bz2" loses "bash-" and
// ".tar.bz2" and leaves "4.1.10-4". An empty rest, as for "z-.tar.bz2", is still a version, while
// nullopt means that the file name does not fit the package name or lacks the extensions.
TEST(InstalledDbLines, VersionIsTheFileNameWithoutTheNameAndTheArchiveExtensions) {
  struct Case {
    const char *name;
    const char *file_name;
    std::optional<std::string> version;
  } cases[] = {
      {"bash", "bash-4.1.10-4.tar.bz2", "4.1.10-4"},
      {"libpcre2-8_0", "libpcre2-8_0-10.42-1.tar.bz2", "10.42-1"}, // "-8" belongs to the name
      {"h-11h", "h-11h-0.0.tar.bz2", "0.0"},
      {"foo", "foo-1:2.0-1.tar.bz2", "1:2.0-1"}, // an epoch
      {"zlib", "zlib-1.2.8-1.tar.xz", "1.2.8-1"},
      {"z", "z-.tar.bz2", ""},
      {"foo", "foo-1.0-1", std::nullopt},         // no archive extensions
      {"foo", "foo.tar.bz2", std::nullopt},       // no "-" after the name
      {"foo", "foobar-1.0.tar.bz2", std::nullopt},
      {"bar", "baz-3.0-1.tar.bz2", std::nullopt}, // another package's name
      {"long-name", "long-.tar.bz2", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(installed_record_version(InstalledRecord{c.name, c.file_name}), c.version) << c.file_name;
}

TEST(InstalledDbLines, DamagedLineIsShownPrintableAndCutShort) {
  EXPECT_EQ(describe_damaged_line(DamagedLine{3, "zlib zlib-1.2"}), "line 3 (\"zlib zlib-1.2\")");
  // The explicit length 7 keeps the NUL byte inside the text, where a plain literal would end at
  // it.
  EXPECT_EQ(describe_damaged_line(DamagedLine{2, std::string("\x89PNG\0\t\"", 7)}),
            "line 2 (\"\\x89PNG\\x00\\x09\"\")");
  // Of 100 characters the first 80 are shown, and "..." marks the cut.
  EXPECT_EQ(describe_damaged_line(DamagedLine{1, std::string(100, 'a')}),
            "line 1 (\"" + std::string(80, 'a') + "...\")");
}

TEST(InstalledDbLines, RecordLineNamesAMadeUpArchive) {
  EXPECT_EQ(installed_record_line("name", "1.0-1"), "name name-1.0-1.tar.bz2 0\n");
  EXPECT_EQ(std::string(kInstalledDbHeader), "INSTALLED.DB 2");
}
