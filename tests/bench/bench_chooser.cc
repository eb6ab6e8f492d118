// bench-libraries: gui catalogue packages test_support
// The chooser list over a generated catalogue (tests/gui/chooser_catalogue.py), natively:
//   bench_chooser CATALOGUE view      rebuilds the lines for each key stroke of a typed search, in
//                                      the category view and in the full view
//   bench_chooser CATALOGUE measure   measures the columns of both tables, as at the start
//   bench_chooser CATALOGUE time      both, timed: the median milliseconds of each
// The first two print "operations N packages M" for an instruction counter that collects only the
// functions named measured_*.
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
#include "gui/chooser_selection.h"
#include "gui/pick_view_model.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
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

int rebuild_all(PickViewModel &view) {
  int rebuilds = 0;
  for (int number : {kViewCategory, kViewFull}) {
    view.set_view(number);
    for (const char *search : kTyped) {
      measured_rebuild(view, search);
      ++rebuilds;
    }
  }
  return rebuilds;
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
  if (argc != 3 || (std::strcmp(argv[2], "view") && std::strcmp(argv[2], "measure") && std::strcmp(argv[2], "time"))) {
    std::fprintf(stderr, "usage: %s CATALOGUE view|measure|time\n", argv[0]);
    return 2;
  }
  static LogFile log;
  LogSingleton::SetInstance(log);
  install_source = internet_install;
  zelfile_memory().clear(); // no installed database

  stdio_read_stream file(argv[1]);
  if (!file.opened()) {
    std::perror(argv[1]);
    return 1;
  }
  IniParseFeedback feedback;
  IniDBBuilderPackage builder(feedback);
  builder.site = "https://mirror.example/";
  CatalogueReport report;
  if (parse_catalogue(file, builder, feedback, report) != 0 || report.error_count) {
    std::fprintf(stderr, "%s\n", report.error_text.c_str());
    return 1;
  }
  PackageDatabase &db = PackageDatabase::instance();
  prepare_chooser_database(db);
  apply_initial_actions(db, false, false);
  const size_t packages = db.packages.size();

  ProportionalMeasure measure;
  PickViewModel view;
  view.set_measure(&measure);
  view.set_metrics(19, 13);
  view.set_header_height(17);
  view.window_resized(980, 580);
  view.refresh(kViewCategory);

  if (!std::strcmp(argv[2], "view")) {
    std::printf("operations %d packages %zu\n", rebuild_all(view), packages);
  } else if (!std::strcmp(argv[2], "measure")) {
    measured_measuring(view);
    std::printf("operations 1 packages %zu\n", packages);
  } else {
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
