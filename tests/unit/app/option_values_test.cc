// What the libraries are handed from the command line. The program's options are process-wide and
// parsed once, so one test reads the defaults first and then a command line that sets them all.
#include "app/option_values.h"

#include <gtest/gtest.h>

#include "app/run_context.h"
#include "frame/program_options.h"

namespace {

TEST(OptionValues, TheContextTakesEveryValueTheLibrariesReadFromTheCommandLine) {
  RunContext defaults;
  take_option_values(defaults);
  EXPECT_TRUE(defaults.install.replace_at_reboot);

  ASSERT_TRUE(GetOption::GetInstance().parse_options({"-r"}));
  RunContext context;
  take_option_values(context);
  EXPECT_FALSE(context.install.replace_at_reboot);
}

} // namespace
