// bench-libraries: packages
// Times requirement propagation (the chooser's trust step: select_requirements on every entry in
// name order) and the dependency check over a generated database of the given number of packages,
// and prints the median of three runs in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/log.h"
#include "frame/progress.h"
#include "packages/dependency_resolver.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/requirement_selection.h"
#include "packages/zelpackage.h"

namespace {

class NoProgress : public Progress {
public:
  void set_action_text(const std::string &) override {}
  void set_package_text(const std::string &) override {}
  void set_file_text(const std::string &) override {}
  void set_bar_label(const std::string &) override {}
  void set_package_bar(uint32_t, uint32_t) override {}
  void set_total_bar(int64_t, int64_t) override {}
  void set_disk_bar(uint32_t, uint32_t) override {}
  void show_single_bar(bool) override {}
};

std::string package_name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "pkg%06d", i);
  return name;
}

VersionHandle offered_version(PackageEntry &entry) {
  VersionHandle v(new zelpackage(entry.name, package_binary));
  v->set_canonical_version("1.0-1");
  first_package_file(v).sites.push_back("http://mirror.example/");
  entry.add_version(v);
  entry.curr_version = v;
  return v;
}

// A third of the packages installed and kept, a third selected, a third only offered; each needs
// two others (one group of two alternatives), one package all of them need, and one unknown name.
void generate(PackageDatabase &db, int count) {
  PackageEntry *base = new PackageEntry("base");
  db.packages["base"].reset(base);
  offered_version(*base);
  for (int i = 0; i < count; ++i) {
    PackageEntry *entry = new PackageEntry(package_name(i));
    db.packages[entry->name].reset(entry);
    VersionHandle v = offered_version(*entry);
    if (i % 3 == 0) {
      entry->set_installed_version(v);
      entry->desired_version = v;
    } else if (i % 3 == 1) {
      entry->desired_version = v;
      v->picked = true;
    }
    v->depends.push_back({PackageRequirement(package_name((i * 7 + 1) % count))});
    v->depends.push_back({PackageRequirement(package_name((i * 13 + 5) % count)),
                          PackageRequirement(package_name((i * 31 + 11) % count))});
    v->depends.push_back({PackageRequirement("base")});
    v->depends.push_back({PackageRequirement("unknown" + std::to_string(i))});
  }
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The two measured operations; their names let an instruction counter collect only them.
__attribute__((noinline)) void measured_propagation(PackageDatabase &db) {
  db.clear_visited();
  for (auto &named : db.packages)
    select_requirements(db, *named.second, TRUST_CURR, 0);
}

__attribute__((noinline)) void measured_check(PackageDatabase &db) {
  NoProgress progress;
  DependencyResolver resolver;
  resolver.check_dependencies(db, progress);
}

// Propagation and the check each run on a database of their own, one after the other, as in the
// program; only the two operations are timed.
double one_run(int count) {
  double total = 0;
  {
    PackageDatabase db;
    generate(db, count);
    auto start = std::chrono::steady_clock::now();
    measured_propagation(db);
    total += milliseconds_since(start);
  }
  PackageDatabase db;
  generate(db, count);
  auto start = std::chrono::steady_clock::now();
  measured_check(db);
  return total + milliseconds_since(start);
}

} // namespace

int main(int argc, char **argv) {
  // PACKAGES [RUNS]: prints the median time of RUNS runs (3 by default).
  int count = argc >= 2 ? std::atoi(argv[1]) : 0;
  int runs = argc >= 3 ? std::atoi(argv[2]) : 3;
  if (count <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: %s PACKAGES [RUNS]\n", argv[0]);
    return 2;
  }
  static LogFile log;
  LogSingleton::SetInstance(log);
  install_source = internet_install;
  std::vector<double> times;
  for (int run = 0; run < runs; ++run)
    times.push_back(one_run(count));
  std::sort(times.begin(), times.end());
  std::printf("%.3f\n", times[times.size() / 2]);
  return 0;
}
