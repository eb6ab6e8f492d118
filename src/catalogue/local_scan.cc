/*
 * Decides whether a local package directory has a usable catalogue and, if not, builds package
 * entries from the archive names themselves. A first, shallow walk looks for the catalogue, and
 * finding one ends the scan before any builder exists. Otherwise a second, deeper walk feeds each
 * archive to a builder.
 */
#include "catalogue/local_scan.h"

#include "catalogue/arch_dir.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "frame/log.h"
#include "frame/text.h"
#include "io/filename.h"

void SetupFindVisitor::visit_file(const DirWalk &walk, const FindEntry &entry) {
  if (casecompare(entry.name, "setup.ini") != 0 || !is_arch_directory(walk.path(), is_64bit_))
    return;
  if (entry.size != 0)
    found = true;
  else
    empty.push_back(walk.path() + entry.name);
}

// The prefix is taken from DirWalk, not from the raw argument, so that it matches the text of the
// walked paths.
ScanFindVisitor::ScanFindVisitor(IniDBBuilderPackage &builder, const std::string &directory)
    : builder_(builder), prefix_(DirWalk(directory).path()) {}

void ScanFindVisitor::visit_file(const DirWalk &walk, const FindEntry &entry) {
  PackageFileName parsed;
  if (!parse_package_file_name(entry.name, parsed) || entry.size == 0)
    return;
  const std::string path = walk.path() + entry.name;
  const std::string relative = path.compare(0, prefix_.size(), prefix_) == 0 ? path.substr(prefix_.size()) : path;
  const std::string size = std::to_string(entry.size);
  // Package first, then version, then file: each call applies to what the one before made current.
  builder_.begin_package(parsed.package);
  builder_.set_version(parsed.version);
  if (!parsed.kind.empty()) {
    builder_.set_source_file(relative, size);
  } else {
    builder_.set_install_file(relative);
    builder_.set_install_size(size);
  }
}

void ScanFindVisitor::visit_directory(const DirWalk &walk, const FindEntry &entry, int depth) {
  // A junction to a parent directory would otherwise repeat the same archives down to the depth
  // limit.
  if (!entry.is_reparse_point())
    FindVisitor::visit_directory(walk, entry, depth);
}

bool scan_local_directory(const std::string &directory, bool is_64bit) {
  SetupFindVisitor finder(is_64bit);
  DirWalk(directory).walk(finder, 2);
  if (finder.found)
    return true;
  for (const std::string &path : finder.empty)
    Log(LogLevel::Plain) << "Catalogue " << path << " is empty: taken for no catalogue, the archives in " << directory
                         << " are scanned instead" << end_log;
  // The base class ignores every report, so the builder's warnings are dropped here.
  IniParseFeedback feedback;
  IniDBBuilderPackage builder(feedback, is_64bit);
  ScanFindVisitor scanner(builder, directory);
  DirWalk(directory).walk(scanner, ScanFindVisitor::kScanDepth);
  return false;
}
