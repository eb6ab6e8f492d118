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

TEST(InstalledDbLines, RecordTakesTheFirstTwoWords) {
  InstalledRecord record;
  ASSERT_TRUE(split_installed_record("  bash\tbash-4.1.10-4.tar.bz2 0 ignored", record));
  EXPECT_EQ(record.name, "bash");
  EXPECT_EQ(record.file_name, "bash-4.1.10-4.tar.bz2");
  for (const char *short_line : {"", "   ", "bash", "bash  "})
    EXPECT_FALSE(split_installed_record(short_line, record)) << short_line;
}

TEST(InstalledDbLines, RecordLineNamesAMadeUpArchive) {
  EXPECT_EQ(installed_record_line("name", "1.0-1"), "name name-1.0-1.tar.bz2 0\n");
  EXPECT_EQ(std::string(kInstalledDbHeader), "INSTALLED.DB 2");
}
