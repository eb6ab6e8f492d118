#include "install/removal_plan.h"

#include <set>

#include "install/member_names.h"
#include "install/standard_dirs.h"

namespace {

// Adds every parent of path, deepest first, stopping at the first one already present (its own
// parents are then present too). For "usr/bin/" the first is "usr/bin" itself.
void add_parents(const std::string &path, std::set<std::string> &directories) {
  size_t end = path.size();
  while (end > 0) {
    const size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos || slash == 0)
      return;
    if (!directories.insert(path.substr(0, slash)).second)
      return;
    end = slash;
  }
}

} // namespace

RemovalPlan plan_removal(const std::vector<std::string> &list,
                         const std::function<bool(const std::string &)> &listed_elsewhere) {
  RemovalPlan plan;
  std::set<std::string> directories;
  for (const std::string &entry : list) {
    const std::optional<std::string> relative = root_relative_name(entry);
    if (!relative) {
      plan.refused.push_back(entry);
      continue;
    }
    // "./" of an archive made from its top directory: the root, which no removal takes.
    if (relative->empty())
      continue;
    add_parents(*relative, directories);
    if (relative->back() == '/')
      continue;
    if (listed_elsewhere(*relative))
      plan.shared.push_back(*relative);
    else
      plan.files.push_back(*relative);
  }
  for (auto it = directories.rbegin(); it != directories.rend(); ++it)
    if (!is_protected_directory(*it))
      plan.directories.push_back(*it);
  return plan;
}
