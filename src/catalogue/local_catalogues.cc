/*
 * Reads the setup.ini files met by a directory walk into one builder shared by the whole walk. The
 * path of each file yields the site, which the builder holds while that catalogue is parsed. The
 * count and the newest catalogue build up across visits, and load_catalogues collects them after
 * the walk.
 */
#include "catalogue/local_catalogues.h"

#include <memory>
#include <stdexcept>

#include "catalogue/arch_dir.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "frame/text.h"
#include "io/filename_escape.h"
#include "io/io_stream.h"

IniParseFindVisitor::IniParseFindVisitor(IniDBBuilderPackage &builder, IniParseFeedback &feedback,
                                         size_t local_dir_length)
    : builder_(builder), feedback_(feedback), local_dir_length_(local_dir_length) {}

void IniParseFindVisitor::visit_file(const DirWalk &walk, const FindEntry &entry) {
  const std::string &directory = walk.path();
  if (casecompare(entry.name, "setup.ini") != 0 || !is_arch_directory(directory, builder_.is_64bit()))
    return;
  const std::string path = directory + entry.name;
  std::unique_ptr<io_stream> stream = io_stream::open("file://" + path, "rb", 0);
  if (!stream)
    throw std::runtime_error("IniParseFindVisitor: failed to open ini file, which should never happen");
  feedback_.babble("Found ini file - " + path);
  feedback_.ini_name(path);
  builder_.site = site_of_local_catalogue(directory, local_dir_length_, builder_.is_64bit());
  CatalogueReport report;
  report.name = path;
  // A failed parse is reported but not thrown, so the walk goes on to the next catalogue.
  if (parse_catalogue(*stream, builder_, feedback_, report) != 0 || report.error_count > 0)
    feedback_.error(report.error_text);
  else
    ++count_;
  newest_.take(builder_.timestamp, builder_.setup_version);
}

std::string site_of_local_catalogue(const std::string &directory, size_t local_dir_length, bool is_64bit) {
  const size_t arch_length = arch_dir(is_64bit).size();
  // The local package directory, then its separator; the architecture directory and the
  // separator before it end the path.
  size_t start = local_dir_length + 1;
  // A root such as "C:\" already ends in its separator: start is 3, as 4 would cut the site's
  // first character.
  if (local_dir_length > 0 && local_dir_length <= directory.size() &&
      (directory[local_dir_length - 1] == '/' || directory[local_dir_length - 1] == '\\'))
    start = local_dir_length;
  // Directly below the local directory there is no mirror name; without this return, end would be
  // start - 1 and the unsigned length would wrap.
  if (directory.size() < start + arch_length + 1)
    return "";
  // With local_dir_length 6, a 10-character mirror name and arch_length 7, directory has 25
  // characters: start 7, end 17.
  const size_t end = directory.size() - arch_length - 1;
  return url_unescape(directory.substr(start, end - start));
}
