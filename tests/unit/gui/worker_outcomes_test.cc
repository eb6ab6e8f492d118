#include <gtest/gtest.h>

#include <string>

#include "gui/wizard_messages.h"
#include "gui/worker_outcomes.h"
#include "package_fixture.h"
#include "packages/install_source.h"
#include "recording_progress.h"
#include "test_log.h"

TEST(WorkerOutcomes, AFailedCatalogueGoesBackOrEndsTheUnattendedRun) {
  int retries = kUnattendedRetries;
  EXPECT_EQ(after_catalogue_failure(local_install, 0, retries).page, kSourcePage);
  EXPECT_EQ(after_catalogue_failure(internet_install, 0, retries).page, kSitePage);
  EXPECT_EQ(after_catalogue_failure(download_only, 0, retries).page, kSitePage);
  EXPECT_EQ(retries, 4) << "attended runs retry as often as the user likes";

  CatalogueFailureStep local = after_catalogue_failure(local_install, 1, retries);
  EXPECT_TRUE(local.end_run);
  EXPECT_STREQ(local.log_line, "can't install from bad local package dir");

  // Five failures in all: four go back to the mirror page, the fifth ends the run.
  for (int attempt = 1; attempt <= 4; ++attempt) {
    CatalogueFailureStep step = after_catalogue_failure(internet_install, 1, retries);
    EXPECT_FALSE(step.end_run) << attempt;
    EXPECT_EQ(step.page, kSitePage);
  }
  CatalogueFailureStep last = after_catalogue_failure(internet_install, 2, retries);
  EXPECT_TRUE(last.end_run);
  EXPECT_STREQ(last.log_line, "download/verify error in unattended_mode: out of retries");
}

TEST(WorkerOutcomes, TheDependencyCheckLeadsToTheFetchOrTheConfirmation) {
  QuietStdout quiet;
  fresh_test_log();
  PackageFixture fixture;
  RecordingProgress progress;
  PackageFixture::requires(fixture.selected("app", "1.0").curr_version, {{"lib"}});
  fixture.installed("lib", "1.0");
  int task = 0;
  EXPECT_EQ(run_dependency_check(fixture.db, progress, internet_install, task), kProgressPage);
  EXPECT_EQ(task, MSG_RUN_DOWNLOAD);
  EXPECT_EQ(run_dependency_check(fixture.db, progress, local_install, task), kProgressPage);
  EXPECT_EQ(task, MSG_RUN_INSTALL);

  fixture.offered("tool", "2.0");
  PackageFixture::requires(fixture.selected("app2", "1.0").curr_version, {{"tool"}});
  task = 0;
  EXPECT_EQ(run_dependency_check(fixture.db, progress, internet_install, task), kPrereqPage);
  EXPECT_EQ(task, 0);
}
