#include "catalogue/load_catalogues.h"

#include "catalogue/gui_parse_feedback.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/local_catalogues.h"
#include "catalogue/mirror_catalogue.h"
#include "catalogue/newest_catalogue.h"
#include "frame/cancellation.h"
#include "frame/state.h"
#include "io/dirwalk.h"
#include "net/mirror_site.h"
#include "net/unreachable_hosts.h"
#include "packages/install_source.h"

int load_catalogues(HWND owner, Progress &progress) {
  int count = 0;
  {
    GuiParseFeedback feedback(progress);
    IniDBBuilderPackage builder(feedback);
    if (install_source == local_install) {
      IniParseFindVisitor visitor(builder, feedback, local_dir.size());
      DirWalk(local_dir).walk(visitor, 2);
      count = visitor.count();
      newest_timestamp = visitor.newest_timestamp();
      newest_setup_version = visitor.setup_version();
    } else {
      forget_unreachable_hosts();
      for (const MirrorSite &site : selected_sites)
        count += load_mirror_catalogue(site.url(), builder, feedback, progress, owner);
    }
  }
  // Cancelled: nothing more is asked, the sheet closes when the worker ends.
  if (count == 0 || cancel_requested())
    return 0;
  check_newest_catalogue(owner);
  return 1;
}
