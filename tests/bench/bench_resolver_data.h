// The generated package databases of the resolver benchmark, shaped like a real catalogue merged
// with a real installation: every package requires the base package and a few others, mostly
// popular libraries, so that requirements form chains; one group in ten has two alternatives,
// some carry version conditions and a few name packages no catalogue offers. A small installed
// system, closed under its requirements, is kept or upgraded; a handful of further packages are
// selected, and what they need outside the installed system is all that is missing.
//
// The model is built first, as plain numbers; the figures the resolver must reproduce follow from
// it (see Expected), and the database is filled from it the way the installed database and a
// catalogue fill it: installed records first, then every package in name order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/zelpackage.h"

namespace bench_resolver {

// splitmix64: the same numbers on every machine, unlike the standard distributions.
class Random {
public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 <= result < bound.
  size_t below(size_t bound) { return static_cast<size_t>(next() % bound); }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  bool chance(double p) { return unit() < p; }

private:
  uint64_t state_;
};

// A requirement of the model: a package index, or kUnknown for a name no catalogue offers.
const int kUnknown = -1;

struct Alternative {
  int package;
  // A ">= major.minor" condition that the required package's versions meet.
  bool conditional;
};

struct Package {
  std::string name;
  int major, minor, patch;
  std::vector<std::vector<Alternative>> groups;
  bool installed = false, upgraded = false, selected = false;
};

// What the resolver must find in a database made from the model.
struct Expected {
  // Packages that will be present: installed (kept or upgraded) or selected.
  size_t present = 0;
  // Required by present packages (first alternatives, recursively) and not present.
  size_t missing = 0;
  // The requirers the check lists for the missing packages, one per group naming one.
  size_t requirers = 0;
  // Versions to fetch after propagation: upgrades, selections and the missing packages.
  size_t picked_after_propagation = 0;
};

class Model {
public:
  explicit Model(int count) {
    Random random(2844);
    make_names(random, count);
    make_requirements(random);
    install_system(random);
    select_packages(random);
  }

  const std::vector<Package> &packages() const { return packages_; }
  const Expected &expected() const { return expected_; }

  // Fills db, which is empty, from the model.
  void fill(PackageDatabase &db) const {
    // The installed database comes first: it is read before any catalogue.
    for (const Package &p : packages_) {
      if (!p.installed)
        continue;
      PackageEntry *entry = new PackageEntry(p.name);
      db.packages[p.name].reset(entry);
      VersionHandle v = catalogue_version(p, p.upgraded ? p.patch : p.patch + 1);
      entry->add_version(v);
      entry->set_installed_version(v);
      entry->desired_version = v;
    }
    for (const Package &p : packages_) {
      std::unique_ptr<PackageEntry> &slot = db.packages[p.name];
      if (!slot)
        slot.reset(new PackageEntry(p.name));
      PackageEntry &entry = *slot;
      VersionHandle curr = p.installed && !p.upgraded ? entry.installed_version : catalogue_version(p, p.patch + 1);
      curr->set_short_description(p.name + " - the " + p.name + " package");
      file_on_mirror(curr, p.name, "");
      for (const std::vector<Alternative> &group : p.groups) {
        PackageRequirementGroup alternatives;
        for (const Alternative &a : group)
          alternatives.push_back(requirement(p, a));
        curr->depends.push_back(alternatives);
      }
      entry.add_version(curr);
      entry.curr_version = curr;
      if (p.patch % 3 == 0) {
        entry.prev_version = catalogue_version(p, 0);
        file_on_mirror(entry.prev_version, p.name, "");
        entry.add_version(entry.prev_version);
      }
      if (p.patch % 5 == 0) {
        entry.test_version = VersionHandle(new zelpackage(p.name, package_binary));
        entry.test_version->set_canonical_version(std::to_string(p.major + 1) + ".0.0-0.1");
        file_on_mirror(entry.test_version, p.name, "");
        entry.add_version(entry.test_version);
      }
      add_source(db, curr);
      if (p.upgraded || p.selected) {
        entry.desired_version = curr;
        curr->picked = true;
      }
    }
  }

private:
  void make_names(Random &random, int count) {
    static const char *const words[] = {"library", "utility", "shell",       "text",  "data",    "network",
                                        "archive", "compression", "terminal", "font",  "graphics", "document",
                                        "python",  "perl",    "editor",      "server", "client",  "tool",
                                        "runtime", "development", "headers", "debug"};
    const size_t word_count = sizeof words / sizeof *words;
    std::vector<std::string> names;
    for (int i = 0; i < count - 1; ++i)
      names.push_back(std::string(words[random.below(word_count)]) + "-" + words[random.below(word_count)] +
                      std::to_string(i));
    names.push_back("zelvan");
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
      Package p;
      p.name = name;
      p.major = static_cast<int>(random.below(12));
      p.minor = static_cast<int>(random.below(30));
      p.patch = 1 + static_cast<int>(random.below(9));
      packages_.push_back(p);
    }
  }

  // Ranks order the packages from the base package (0) up; a package requires only packages of
  // lower rank, drawn with a strong pull towards the bottom, where the popular libraries are.
  void make_requirements(Random &random) {
    const size_t count = packages_.size();
    std::vector<int> by_rank(count);
    for (size_t i = 0; i < count; ++i)
      by_rank[i] = static_cast<int>(i);
    base_ = static_cast<int>(std::find_if(packages_.begin(), packages_.end(),
                                          [](const Package &p) { return p.name == "zelvan"; }) -
                             packages_.begin());
    std::swap(by_rank[0], by_rank[base_]);
    for (size_t i = count - 1; i > 1; --i)
      std::swap(by_rank[i], by_rank[1 + random.below(i)]);
    for (size_t rank = 1; rank < count; ++rank) {
      Package &p = packages_[by_rank[rank]];
      auto lower = [&] {
        double u = random.unit();
        return by_rank[static_cast<size_t>(static_cast<double>(rank) * u * u * u)];
      };
      auto named = [&p](int package) {
        for (const std::vector<Alternative> &group : p.groups)
          for (const Alternative &a : group)
            if (a.package == package)
              return true;
        return false;
      };
      size_t others = random.below(7);
      for (size_t k = 0; k < others; ++k) {
        if (random.chance(0.01)) {
          p.groups.push_back({{kUnknown, false}});
          continue;
        }
        int first = lower();
        if (named(first))
          continue;
        std::vector<Alternative> group{{first, random.chance(0.15)}};
        int second = lower();
        if (random.chance(0.1) && second != first && !named(second))
          group.push_back({second, false});
        p.groups.push_back(group);
      }
      if (!named(base_))
        p.groups.push_back({{base_, false}});
    }
  }

  // Everything the given packages require, recursively, by first alternatives (the ones a
  // consistent installation has), themselves included.
  std::vector<bool> closure(const std::vector<int> &from) const {
    std::vector<bool> reached(packages_.size(), false);
    std::vector<int> pending = from;
    for (int p : from)
      reached[p] = true;
    while (!pending.empty()) {
      int p = pending.back();
      pending.pop_back();
      for (const std::vector<Alternative> &group : packages_[p].groups) {
        int first = group.front().package;
        if (first != kUnknown && !reached[first]) {
          reached[first] = true;
          pending.push_back(first);
        }
      }
    }
    return reached;
  }

  void install_system(Random &random) {
    std::vector<int> roots{base_};
    for (size_t i = 0; i < packages_.size(); ++i)
      if (random.chance(0.02))
        roots.push_back(static_cast<int>(i));
    std::vector<bool> installed = closure(roots);
    for (size_t i = 0; i < packages_.size(); ++i) {
      Package &p = packages_[i];
      p.installed = installed[i];
      p.upgraded = p.installed && random.chance(0.15);
      // As catalogues do, the alternative an installation has comes first.
      for (std::vector<Alternative> &group : p.groups)
        if (group.size() == 2 && !installed[group[0].package] && installed[group[1].package])
          std::swap(group[0], group[1]);
    }
  }

  void select_packages(Random &random) {
    std::vector<int> present;
    for (size_t i = 0; i < packages_.size(); ++i) {
      Package &p = packages_[i];
      p.selected = !p.installed && random.chance(0.003);
      if (p.installed || p.selected)
        present.push_back(static_cast<int>(i));
      expected_.picked_after_propagation += p.upgraded || p.selected;
    }
    expected_.present = present.size();
    std::vector<bool> needed = closure(present);
    std::vector<bool> missing(packages_.size(), false);
    for (size_t i = 0; i < packages_.size(); ++i) {
      missing[i] = needed[i] && !packages_[i].installed && !packages_[i].selected;
      expected_.missing += missing[i];
    }
    for (size_t i = 0; i < packages_.size(); ++i)
      if (needed[i])
        for (const std::vector<Alternative> &group : packages_[i].groups)
          expected_.requirers += group.front().package != kUnknown && missing[group.front().package];
    expected_.picked_after_propagation += expected_.missing;
  }

  VersionHandle catalogue_version(const Package &p, int patch) const {
    VersionHandle v(new zelpackage(p.name, package_binary));
    v->set_canonical_version(std::to_string(p.major) + "." + std::to_string(p.minor) + "." + std::to_string(patch) +
                             "-1");
    return v;
  }

  static void file_on_mirror(const VersionHandle &v, const std::string &name, const std::string &suffix) {
    packagesource &file = first_package_file(v);
    file.set_canonical_name(("x86_64/release/" + name + "/" + name + "-" + v->canonical_version() + suffix + ".tar.xz")
                                .c_str());
    file.size = 1000 + static_cast<int64_t>(name.size()) * 517;
    file.sites.push_back("https://mirror.example/");
  }

  // The source record a catalogue's "source:" line makes, and the binary's spec naming it.
  static void add_source(PackageDatabase &db, const VersionHandle &binary) {
    std::unique_ptr<PackageEntry> &slot = db.source_packages[binary->name()];
    if (!slot)
      slot.reset(new PackageEntry(binary->name()));
    VersionHandle source(new zelpackage(binary->name(), package_source));
    source->set_canonical_version(binary->canonical_version());
    file_on_mirror(source, binary->name(), "-src");
    slot->add_version(source);
    PackageRequirement &spec = binary->source_package_spec();
    spec.set_package_name(binary->name());
    spec.set_operator(&PackageOperator::equal);
    spec.set_version(binary->canonical_version());
  }

  PackageRequirement requirement(const Package &requirer, const Alternative &a) const {
    if (a.package == kUnknown)
      return PackageRequirement("perl-" + requirer.name + "-unknown");
    const Package &p = packages_[a.package];
    PackageRequirement r(p.name);
    if (a.conditional) {
      r.set_operator(&PackageOperator::greater_equal);
      r.set_version(std::to_string(p.major) + "." + std::to_string(p.minor));
    }
    return r;
  }

  std::vector<Package> packages_;
  int base_ = 0;
  Expected expected_;
};

} // namespace bench_resolver
