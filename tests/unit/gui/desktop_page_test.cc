#include "gui/desktop_page.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopPage, DefaultChoices) {
  struct Case {
    const char *name;
    DesktopDefaults defaults;
    int desktop, start_menu;
  } cases[] = {
      {"first install", {}, kDesktopBox, kStartMenuBox},
      {"both shortcuts there", {false, false, false, false, true, true}, 0, 0},
      {"start menu shortcut there", {false, false, false, false, true, false}, kDesktopBox, 0},
      {"no-shortcuts", {true, false, false, false, false, false}, 0, 0},
      {"no-startmenu", {false, true, false, false, false, false}, kDesktopBox, 0},
      {"no-desktop", {false, false, true, false, false, false}, 0, kStartMenuBox},
      {"download only", {false, false, false, true, false, false}, 0, 0},
  };
  for (const Case &c : cases) {
    const DesktopChoices choices = default_desktop_choices(c.defaults);
    EXPECT_EQ(choices.desktop, c.desktop) << c.name;
    EXPECT_EQ(choices.start_menu, c.start_menu) << c.name;
  }
}

TEST(DesktopPage, StatusLineNamesTheVerboseLogWithBackslashes) {
  EXPECT_EQ(closing_status_text("Installation incomplete.  Check %s for details", "C:/Zelvan/var/log/setup.log.full"),
            "Installation incomplete.  Check C:\\Zelvan\\var\\log\\setup.log.full for details");
  EXPECT_EQ(closing_status_text("Installation Complete", "x"), "Installation Complete");
  // The log's name is never read as a format, and only the text's own "%%" is a "%".
  EXPECT_EQ(closing_status_text("100%% %s %d %s", "C:\\a%s%n\\log"), "100% C:\\a%s%n\\log %d %s");
  EXPECT_EQ(closing_status_text("%", "x"), "%");
}

TEST(DesktopPage, StatusLineFitsThePageBufferWithoutCuttingACharacter) {
  const std::string long_name = std::string(998, 'a') + "\xc3\xa9\xc3\xa9";
  const std::string text = closing_status_text("%s", long_name);
  EXPECT_EQ(text, std::string(998, 'a'));
  EXPECT_EQ(closing_status_text("%s", std::string(1200, 'b')).size(), 999u);
}

} // namespace
