// bench-libraries: gui catalogue packages test_support
// The chooser list over a generated catalogue (tests/gui/chooser_catalogue.py), natively:
//   bench_chooser CATALOGUE view      rebuilds the lines for each key stroke of a typed search, in
//                                      the category view and in the full view
//   bench_chooser CATALOGUE measure   measures the columns of both tables, as at the start
//   bench_chooser CATALOGUE reference the same searches as a plain substring filter and sort over
//                                      the same names: what any list of names costs at the least
//   bench_chooser CATALOGUE reference-measure   the widest of the same names and version texts,
//                                      measured once each: the least that measuring can cost
//   bench_chooser CATALOGUE time      the view and the measuring, timed: the median milliseconds
// All but the last print "operations N packages M" for an instruction counter that collects only
// the functions named measured_*. Every search's lines are checked against the reference's names:
// a view that lists the wrong packages ends the program with status 1 instead of a figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "frame/log.h"
#include "frame/run_outcome.h"
#include "gui/chooser_selection.h"
#include "gui/pick_line.h"
#include "gui/pick_view_model.h"
#include "packages/install_source.h"
#include "packages/package_entry_command_line.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "stdio_read_stream.h"
#include "zelfile_memory.h"

namespace {

// Widths as a proportional font has them: from a table per character, the widest 11 pixels.
class ProportionalMeasure : public TextMeasure {
public:
  ProportionalMeasure() {
    for (int c = 0; c < 256; ++c)
      widths_[c] = c == 'i' || c == 'l' || c == '.' || c == ',' ? 3 : c == 'm' || c == 'w' || c == 'M' ? 11 : 6;
  }
  int text_width(std::string_view text) override {
    int width = 0;
    for (char c : text)
      width += widths_[static_cast<unsigned char>(c)];
    return width;
  }
  // Widths add up, as GDI's do for text without kerning.
  int joined_width(std::string_view first, std::string_view separator, std::string_view second) override {
    return text_width(first) + text_width(separator) + text_width(second);
  }
  int max_char_width() const override { return 11; }
  int max_digit_width() const override { return 6; }

private:
  int widths_[256];
};

const char *const kTyped[] = {"p", "py", "pyt", "pyth", "pytho", "python", ""};

__attribute__((noinline)) void measured_rebuild(PickViewModel &view, const char *search) {
  view.set_search(search);
  view.set_view(view.view());
}

__attribute__((noinline)) void measured_measuring(PickViewModel &view) { view.measure_all(); }

std::string lowered(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The names a search must list, found the plainest way: every name that holds the text, sorted.
__attribute__((noinline)) std::vector<std::string> measured_reference(const std::vector<std::string> &names,
                                                                      const char *search) {
  const std::string text = lowered(search);
  std::vector<std::string> found;
  for (const std::string &name : names)
    if (name.find(text) != std::string::npos)
      found.push_back(name);
  std::sort(found.begin(), found.end());
  return found;
}

// The lowered names the chooser lists without a search (obsolete packages are hidden).
std::vector<std::string> listed_names(PackageDatabase &db) {
  std::vector<std::string> names;
  for (auto &named : db.packages)
    if (!is_obsolete_entry(*named.second))
      names.push_back(lowered(named.second->name));
  return names;
}

// The full view lists exactly the reference's names; the category view (whose categories start
// folded, and which also shows obsolete packages under their other categories) holds only names
// with the text in them, and some when the reference has any.
bool lines_match(PickViewModel &view, const std::vector<std::string> &expected, const char *search) {
  std::vector<std::string> listed;
  for (int row = 0; row < view.line_count(); ++row) {
    PickLine *line = view.line_at(row);
    if (!line)
      continue;
    if (!line->is_category())
      listed.push_back(lowered(static_cast<PickPackageLine *>(line)->entry().name));
    else if (static_cast<PickCategoryLine *>(line)->collapsed())
      for (const auto &child : static_cast<PickCategoryLine *>(line)->children())
        listed.push_back(lowered(static_cast<PickPackageLine &>(*child).entry().name));
  }
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  const bool full = view.view() == kViewFull;
  const std::string text = lowered(search);
  if (full ? listed == expected
           : listed.empty() == expected.empty() &&
                 std::all_of(listed.begin(), listed.end(),
                             [&](const std::string &name) { return name.find(text) != std::string::npos; }))
    return true;
  std::fprintf(stderr, "the %s view lists %zu packages for \"%s\", the reference %zu\n", full ? "full" : "category",
               listed.size(), search, expected.size());
  return false;
}

// Every search in both views; with names to check against, -1 when a view listed the wrong
// packages.
int rebuild_all(PickViewModel &view, const std::vector<std::string> *check = nullptr) {
  int rebuilds = 0;
  for (int number : {kViewCategory, kViewFull}) {
    view.set_view(number);
    for (const char *search : kTyped) {
      measured_rebuild(view, search);
      if (check && !lines_match(view, measured_reference(*check, search), search))
        return -1;
      ++rebuilds;
    }
  }
  return rebuilds;
}

// Each listed package's name and version texts, to be measured by the reference.
std::vector<std::string> texts_to_measure(PackageDatabase &db) {
  std::vector<std::string> texts;
  for (auto &named : db.packages) {
    const PackageEntry &entry = *named.second;
    if (is_obsolete_entry(entry))
      continue;
    texts.push_back(entry.name);
    for (const VersionHandle &v : entry.version_set)
      texts.push_back(v->canonical_version());
  }
  return texts;
}

__attribute__((noinline)) int measured_reference_measuring(TextMeasure &measure, const std::vector<std::string> &texts) {
  int widest = 0;
  for (const std::string &text : texts)
    widest = std::max(widest, measure.text_width(text));
  return widest;
}

int reference_all(const std::vector<std::string> &names) {
  int searches = 0;
  size_t found = 0;
  for (int round = 0; round < 2; ++round)
    for (const char *search : kTyped) {
      found += measured_reference(names, search).size();
      ++searches;
    }
  return found ? searches : -1;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3 || (std::strcmp(argv[2], "view") && std::strcmp(argv[2], "measure") &&
                    std::strcmp(argv[2], "reference") && std::strcmp(argv[2], "reference-measure") &&
                    std::strcmp(argv[2], "time"))) {
    std::fprintf(stderr, "usage: %s CATALOGUE view|measure|reference|reference-measure|time\n", argv[0]);
    return 2;
  }
  static LogFile log;
  LogSingleton::SetInstance(log);
  const int install_source = internet_install;
  zelfile_memory().clear(); // no installed database

  stdio_read_stream file(argv[1]);
  if (!file.opened()) {
    std::perror(argv[1]);
    return 1;
  }
  IniParseFeedback feedback;
  IniDBBuilderPackage builder(feedback, true);
  builder.site = "https://mirror.example/";
  CatalogueReport report;
  if (parse_catalogue(file, builder, feedback, report) != 0 || report.error_count) {
    std::fprintf(stderr, "%s\n", report.error_text.c_str());
    return 1;
  }
  PackageDatabase &db = PackageDatabase::instance();
  RunOutcome outcome;
  apply_initial_actions(db, CommandLineRequests(), false, false, prepare_chooser_database(db, "", install_source),
                        install_source, outcome);
  const size_t packages = db.packages.size();
  const std::vector<std::string> names = listed_names(db);

  ProportionalMeasure measure;
  PickViewModel view;
  view.set_install_source(install_source);
  view.set_measure(&measure);
  view.set_metrics(19, 13);
  view.set_header_height(17);
  view.window_resized(980, 580);
  view.refresh(kViewCategory);

  if (!std::strcmp(argv[2], "view") || !std::strcmp(argv[2], "reference")) {
    const int operations = argv[2][0] == 'v' ? rebuild_all(view, &names) : reference_all(names);
    if (operations < 0)
      return 1;
    std::printf("operations %d packages %zu\n", operations, packages);
  } else if (!std::strcmp(argv[2], "reference-measure")) {
    if (measured_reference_measuring(measure, texts_to_measure(db)) <= 0)
      return 1;
    std::printf("operations 1 packages %zu\n", packages);
  } else if (!std::strcmp(argv[2], "measure")) {
    measured_measuring(view);
    std::printf("operations 1 packages %zu\n", packages);
  } else {
    if (rebuild_all(view, &names) < 0)
      return 1;
    std::vector<double> rebuilds, measures;
    for (int round = 0; round < 5; ++round) {
      auto start = std::chrono::steady_clock::now();
      const int count = rebuild_all(view);
      rebuilds.push_back(milliseconds_since(start) / count);
      start = std::chrono::steady_clock::now();
      measured_measuring(view);
      measures.push_back(milliseconds_since(start));
    }
    std::printf("rebuild %.3f ms measure %.3f ms packages %zu\n", median(rebuilds), median(measures), packages);
  }
  return 0;
}
