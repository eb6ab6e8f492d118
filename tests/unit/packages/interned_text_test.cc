#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/interned_text.h"

TEST(InternedText, EqualTextsShareOneCopyThatOutlivesLaterAdditions) {
  const std::string &bash = interned_text(std::string("bash"));
  EXPECT_EQ(bash, "bash");
  EXPECT_EQ(&interned_text("bash"), &bash);
  EXPECT_NE(&interned_text("Bash"), &bash);
  EXPECT_EQ(&interned_text(""), &interned_text(std::string()));
  // Many further texts make the store grow; the copies handed out stay where they are.
  std::vector<const std::string *> handed_out;
  for (int i = 0; i < 5000; ++i)
    handed_out.push_back(&interned_text("package-with-a-long-name-" + std::to_string(i)));
  EXPECT_EQ(&interned_text("bash"), &bash);
  EXPECT_EQ(bash, "bash");
  EXPECT_EQ(*handed_out[0], "package-with-a-long-name-0");
  EXPECT_EQ(&interned_text("package-with-a-long-name-4999"), handed_out[4999]);
  // Asking whether there is a copy makes none.
  EXPECT_EQ(existing_interned_text("package-with-a-long-name-17"), handed_out[17]);
  EXPECT_EQ(existing_interned_text("never-interned-name"), nullptr);
  EXPECT_EQ(existing_interned_text("never-interned-name"), nullptr);
  EXPECT_EQ(existing_interned_text(""), &interned_text(""));
}
