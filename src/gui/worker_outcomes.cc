#include "gui/worker_outcomes.h"

#include "frame/log.h"
#include "frame/user_interface.h"
#include "gui/wizard_messages.h"
#include "packages/dependency_resolver.h"
#include "packages/install_plan.h"
#include "packages/install_source.h"

CatalogueFailureStep after_catalogue_failure(int source, int mode, int &retries) {
  if (source == local_install) {
    if (mode != 0)
      return {true, 0, "can't install from bad local package dir"};
    return {false, kSourcePage, nullptr};
  }
  if (mode != 0) {
    const int left = retries--;
    if (left <= 0)
      return {true, 0, "download/verify error in unattended_mode: out of retries"};
  }
  return {false, kSitePage, nullptr};
}

int run_dependency_check(PackageDatabase &db, Progress &progress, int source, int &next_task) {
  if (!DependencyResolver::instance().check_dependencies(db, progress))
    return kPrereqPage;
  next_task = source == local_install ? MSG_RUN_INSTALL : MSG_RUN_DOWNLOAD;
  log_unattended_plan(db);
  return kProgressPage;
}

void log_unattended_plan(const PackageDatabase &db) {
  if (unattended_mode() == 1)
    Log(LogLevel::Plain) << install_plan_text(db) << end_log;
}
