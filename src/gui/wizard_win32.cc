#include "gui/wizard_win32.h"

Wizard::Wizard(const RunOptions &options, PackageTarget &packages, RunOutcome &outcome, ConnectionSettings &connection,
               MirrorState &mirrors, int &install_source, int &install_for, const CommandLineRequests &requests)
    : splash_(packages), source_(install_source), root_(install_for, packages, install_source),
      local_dir_(options, packages, install_source), connection_(connection, mirrors), site_(mirrors),
      chooser_(packages, install_source, requests), prereq_(install_source),
      desktop_(install_for, packages, install_source), sheet_(outcome) {
  progress_page().set_install_source(install_source);
  splash_.create();
  antivirus_.create();
  source_.create();
  root_.create();
  local_dir_.create();
  connection_.create();
  site_.create();
  chooser_.create();
  prereq_.create();
  progress_page().create();
  results_.create();
  desktop_.create();
  for (PropertyPage *page : std::initializer_list<PropertyPage *>{
           &splash_, &antivirus_, &source_, &root_, &local_dir_, &connection_, &site_, &chooser_, &prereq_,
           &progress_page(), &results_, &desktop_})
    sheet_.add_page(page);
}

void Wizard::run() {
  set_cancel_target(&progress_page());
  sheet_.run_sheet(nullptr);
  progress_page().wait_for_worker();
  set_cancel_target(nullptr);
}
