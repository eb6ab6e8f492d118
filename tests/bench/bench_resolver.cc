// bench-libraries: packages test_support
// Times requirement propagation (the chooser's trust step, select_all_requirements) and the
// dependency check over the process's package database, filled with a generated catalogue and
// installation of the given number of packages (bench_resolver_data.h).
// Prints the median of the runs in milliseconds, or a line starting "wrong:" when a run's results
// differ from what the generated data implies.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_resolver_data.h"
#include "frame/log.h"
#include "frame/progress.h"
#include "packages/dependency_resolver.h"
#include "packages/package_db.h"
#include "packages/requirement_selection.h"
#include "zelfile_memory.h"

namespace {

// Keeps only the last counts line, which tells how many packages were checked.
class LastCounts : public Progress {
public:
  void set_action_text(const std::string &) override {}
  void set_package_text(const std::string &) override {}
  void set_file_text(const std::string &text) override { counts = text; }
  void set_bar_label(const std::string &) override {}
  void set_package_bar(int64_t, int64_t) override {}
  void set_total_bar(int64_t, int64_t) override {}
  void set_disk_bar(uint32_t, uint32_t) override {}
  void show_single_bar(bool) override {}
  std::string counts;
};

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The two measured operations; their names let an instruction counter collect only them.
__attribute__((noinline)) void measured_propagation(PackageDatabase &db) { select_all_requirements(db, TRUST_CURR); }

__attribute__((noinline)) bool measured_check(PackageDatabase &db, DependencyResolver &resolver,
                                              Progress &progress) {
  return resolver.check_dependencies(db, progress);
}

size_t picked_for_fetching(const PackageDatabase &db) {
  size_t picked = 0;
  for (const auto &named : db.packages) {
    const PackageEntry &entry = *named.second;
    picked += entry.desired_version && entry.desired_version != entry.installed_version &&
              entry.desired_version->picked;
  }
  return picked;
}

// The packages and requirers of the report: one "Required by: " line per missing package, its
// requirers separated by ", ".
void count_report(const std::string &report, size_t &missing, size_t &requirers) {
  missing = requirers = 0;
  const std::string marker = "\tRequired by: ";
  for (size_t at = report.find(marker); at != std::string::npos; at = report.find(marker, at + 1)) {
    size_t end = report.find("\r\n", at);
    ++missing;
    ++requirers;
    for (size_t comma = report.find(", ", at); comma < end; comma = report.find(", ", comma + 1))
      ++requirers;
  }
}

void expect(bool holds, const char *what, size_t ours, size_t implied, std::string &wrong) {
  if (!holds && wrong.empty())
    wrong = std::string(what) + " " + std::to_string(ours) + ", the generated data implies " + std::to_string(implied);
}

// Propagation and the check each run on a database of their own, one after the other, as in the
// program; only the two operations are timed. Sets wrong when a result is not the expected one.
double one_run(const bench_resolver::Model &model, std::string &wrong) {
  const bench_resolver::Expected &expected = model.expected();
  PackageDatabase &db = PackageDatabase::instance();
  model.fill(db);
  auto start = std::chrono::steady_clock::now();
  measured_propagation(db);
  double total = milliseconds_since(start);
  size_t picked = picked_for_fetching(db);
  expect(picked == expected.picked_after_propagation, "picked after propagation", picked,
         expected.picked_after_propagation, wrong);
  db.packages.clear();
  db.source_packages.clear();

  model.fill(db);
  DependencyResolver resolver;
  LastCounts progress;
  start = std::chrono::steady_clock::now();
  bool complete = measured_check(db, resolver, progress);
  total += milliseconds_since(start);
  size_t missing, requirers;
  count_report(resolver.missing_report(), missing, requirers);
  expect(complete == (expected.missing == 0) && missing == expected.missing, "missing", missing, expected.missing,
         wrong);
  expect(requirers == expected.requirers, "requirers", requirers, expected.requirers, wrong);
  size_t checked = std::strtoul(progress.counts.substr(progress.counts.find('(') + 1).c_str(), nullptr, 10);
  expect(checked == expected.present + expected.missing, "checked", checked, expected.present + expected.missing,
         wrong);
  db.packages.clear();
  db.source_packages.clear();
  return total;
}

} // namespace

int main(int argc, char **argv) {
  // PACKAGES [RUNS]: prints the median time of RUNS runs (3 by default).
  int count = argc >= 2 ? std::atoi(argv[1]) : 0;
  int runs = argc >= 3 ? std::atoi(argv[2]) : 3;
  if (count < 2 || runs <= 0) {
    std::fprintf(stderr, "usage: %s PACKAGES [RUNS]\n", argv[0]);
    return 2;
  }
  static LogFile log;
  LogSingleton::SetInstance(log);
  // No installed database: the root is empty, and the database is filled below.
  zelfile_memory().clear();

  bench_resolver::Model model(count);
  std::vector<double> times;
  std::string wrong;
  for (int run = 0; run < runs && wrong.empty(); ++run)
    times.push_back(one_run(model, wrong));
  if (!wrong.empty()) {
    std::printf("wrong: %s\n", wrong.c_str());
    return 1;
  }
  std::sort(times.begin(), times.end());
  const bench_resolver::Expected &expected = model.expected();
  std::printf("%.3f ms, %zu present, %zu missing\n", times[times.size() / 2], expected.present, expected.missing);
  return 0;
}
