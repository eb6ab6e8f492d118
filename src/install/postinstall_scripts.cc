#include "install/postinstall_scripts.h"

#include <algorithm>

#include "io/dirwalk.h"
#include "io/filename.h"

namespace {

// The deepest a script may lie below "/etc/postinstall"; only a directory loop goes further.
const int kDeepest = 64;

class LeftoverVisitor : public FindVisitor {
public:
  explicit LeftoverVisitor(const std::string &top) : top_(top) {}
  void visit_file(const DirWalk &walk, const FindEntry &entry) override {
    const std::string name = entry.name;
    if (ends_with_nocase(name, ".done"))
      return;
    std::string relative = walk.path().substr(top_.size()) + name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    found.push_back(relative);
  }
  std::vector<std::string> found;

private:
  const std::string top_;
};

} // namespace

std::vector<Script> scripts_left_in(const std::string &native_directory) {
  DirWalk walk(native_directory);
  LeftoverVisitor visitor(walk.path());
  walk.walk(visitor, kDeepest);
  std::sort(visitor.found.begin(), visitor.found.end());
  std::vector<Script> scripts;
  for (const std::string &relative : visitor.found)
    scripts.emplace_back("/etc/postinstall/" + relative);
  return scripts;
}

void drop_recorded(std::vector<Script> &leftovers, const std::vector<Script> &recorded) {
  for (const Script &script : recorded) {
    auto found = std::find(leftovers.begin(), leftovers.end(), script);
    if (found != leftovers.end())
      leftovers.erase(found);
  }
}

void ScriptFailures::add(const Script &script, const ScriptResult &result) {
  if (result.succeeded())
    return;
  if (!batch_listed_) {
    text_ += "Package: " + batch_ + "\r\n";
    batch_listed_ = true;
  }
  text_ += "\t" + script.base_name() + " " + result.outcome_text() + "\r\n";
}
