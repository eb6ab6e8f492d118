#include "gui/root_lock.h"

#include <gtest/gtest.h>

TEST(RootLock, OneNamePerRootWhateverItsSpelling) {
  const std::string name = install_root_lock_name("C:\\Zelvan");
  EXPECT_EQ(name.rfind("Global\\ZelvanSetupRoot-", 0), 0u);
  // After the namespace the name may hold no further "\".
  EXPECT_EQ(name.find('\\', 7), std::string::npos);
  for (const char *same : {"c:\\zelvan", "C:/Zelvan", "C:\\Zelvan\\", "C:\\ZELVAN//"})
    EXPECT_EQ(install_root_lock_name(same), name) << same;
  for (const char *other : {"C:\\Zelvan2", "D:\\Zelvan", "C:\\", "C:"})
    EXPECT_NE(install_root_lock_name(other), name) << other;
  // A drive's root keeps its separator, so "C:\" and "C:" (relative) stay apart.
  EXPECT_EQ(install_root_lock_name("C:\\"), install_root_lock_name("c:/"));
}
