/*
 * Builds a package database step by step and compares the one-line plan text before and after,
 * with one entry for each way a package can appear in the plan or stay out of it.
 */
#include "packages/install_plan.h"

#include <gtest/gtest.h>

#include "package_db_fixture.h"

namespace {

class InstallPlan : public PackageDbTest {};

TEST_F(InstallPlan, NamesWhatIsInstalledUpgradedAndRemoved) {
  EXPECT_EQ(install_plan_text(db()), "Plan: install none; upgrade none; remove none");
  PackageEntry &fresh = entry("fresh");
  fresh.desired_version = version("fresh", "1.0-1");
  fresh.desired_version->picked = true;
  PackageEntry &newer = entry("newer");
  newer.installed_version = installed("newer", "1.0-1");
  newer.desired_version = version("newer", "2.0-1");
  newer.desired_version->picked = true;
  PackageEntry &kept = entry("kept");
  kept.installed_version = installed("kept", "1.0-1");
  // Installed and desired are the same version here, so the package belongs in none of the three
  // lists.
  kept.desired_version = kept.installed_version;
  PackageEntry &gone = entry("gone");
  gone.installed_version = installed("gone", "1.0-1");
  // This desired version is not marked picked, unlike those of fresh and newer, and so stays out
  // of the plan.
  entry("offered").desired_version = version("offered", "1.0-1");
  EXPECT_EQ(install_plan_text(db()), "Plan: install fresh; upgrade newer; remove gone");
}

} // namespace
