#include "gui/prereq_choice.h"

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/run_outcome.h"
#include "packages/dependency_resolver.h"

bool accept_missing_dependencies(bool select_checked, int install_source) {
  if (select_checked) {
    DependencyResolver::instance().select_missing(install_source);
    return true;
  }
  if (text_box("yesno",
               "The listed packages are required for packages depending on them to work.  We strongly recommend "
               "that you allow Setup to select them.\r\n\r\nAre you sure you want to proceed without these packages?",
               "WARNING - Required Packages Not Selected", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return false;
  Log(LogLevel::Plain) << "NOTE!  User refused suggested missing dependencies!  Expect some packages to give errors "
                          "or not function at all."
                       << end_log;
  return true;
}

void select_missing_dependencies_unattended(RunOutcome &outcome, int install_source) {
  if (DependencyResolver::instance().select_missing(install_source) > 0)
    outcome.closing_message = msg::installation_incomplete;
}
