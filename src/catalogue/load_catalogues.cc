#include "catalogue/load_catalogues.h"

#include "catalogue/gui_parse_feedback.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/local_catalogues.h"
#include "catalogue/mirror_catalogue.h"
#include "catalogue/newest_catalogue.h"
#include "frame/cancellation.h"
#include "frame/messages.h"
#include "frame/page_numbers.h"
#include "frame/package_target.h"
#include "frame/text.h"
#include "io/dirwalk.h"
#include "io/mount.h"
#include "net/mirror_site.h"
#include "transports/unreachable_hosts.h"
#include "packages/install_source.h"
#include "packages/package_db.h"

namespace {

// A record of what is installed that cannot be read is neither merged with catalogues nor
// written again: the run ends before it changes anything, naming the file and the line.
int refuse_damaged_database(const DamagedLine &damage) {
  const std::string file = replace_all(to_native_path("/etc/setup/installed.db"), "/", "\\");
  const std::string text = "The installed database " + file + " cannot be read at " + describe_damaged_line(damage) +
                           "; nothing was changed. Repair or restore the file and run setup again.";
  text_box("fatal", text, kBoxCaption, MB_OK | MB_ICONERROR);
  return kRunEnds;
}

} // namespace

int load_catalogues(Progress &progress, const std::vector<MirrorSite> &sites,
                    const ConnectionSettings &connection, const PackageTarget &packages, NewestCatalogue &newest,
                    const SignatureSettings &signatures, int install_source) {
  if (const std::optional<DamagedLine> &damage = PackageDatabase::instance().installed_db_damage)
    return refuse_damaged_database(*damage);
  int count = 0;
  {
    GuiParseFeedback feedback(progress);
    IniDBBuilderPackage builder(feedback, packages.is_64bit);
    if (install_source == local_install) {
      IniParseFindVisitor visitor(builder, feedback, packages.local_dir.size());
      DirWalk(packages.local_dir).walk(visitor, 2);
      count = visitor.count();
      newest = visitor.newest();
    } else {
      forget_unreachable_hosts();
      for (const MirrorSite &site : sites)
        count += load_mirror_catalogue(site.url(), builder, feedback, progress, connection, packages, newest,
                                       signatures);
    }
  }
  // Cancelled: nothing more is asked, the sheet closes when the worker ends.
  if (count == 0 || cancel_requested())
    return 0;
  return check_newest_catalogue(newest) ? 1 : kRunEnds;
}
