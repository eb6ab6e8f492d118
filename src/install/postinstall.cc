#include "install/postinstall.h"

#include <vector>

#include "frame/cancellation.h"
#include "frame/log.h"
#include "frame/progress.h"
#include "frame/text.h"
#include "install/postinstall_scripts.h"
#include "io/mount.h"
#include "packages/dependency_order.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"

namespace {

const int kDesktopPage = 219;
const int kResultsPage = 222;

// One batch of scripts: a package's, or those that belong to none.
class RunScript {
public:
  RunScript(const std::string &name, const std::vector<Script> &scripts, Progress &progress, ScriptRunner &runner)
      : name_(name), scripts_(scripts), progress_(progress), runner_(runner) {}
  virtual ~RunScript() { progress_.set_file_text(""); }

  void run_all(ScriptFailures &failures) {
    failures.start_batch(name_);
    for (const Script &script : scripts_) {
      // After a Cancel the wizard closes: no further script is started.
      if (cancel_requested())
        return;
      progress_.set_file_text(script.full_name());
      const ScriptResult result = runner_.run(script);
      ++count_;
      progress_.set_package_bar(count_, static_cast<int64_t>(scripts_.size()));
      failures.add(script, result);
    }
  }

private:
  const std::string name_;
  const std::vector<Script> &scripts_;
  Progress &progress_;
  ScriptRunner &runner_;
  int count_ = 0;
};

std::vector<Script> recorded_scripts(const PackageEntry &entry) {
  std::vector<Script> scripts;
  for (const std::string &name : entry.installed_version->scripts())
    scripts.emplace_back(name);
  return scripts;
}

void run_batch(const std::string &name, const std::vector<Script> &scripts, Progress &progress, ScriptRunner &runner,
               ScriptFailures &failures) {
  progress.set_package_text(name);
  progress.set_package_bar(0, static_cast<int64_t>(scripts.size()));
  RunScript(name, scripts, progress, runner).run_all(failures);
}

} // namespace

int run_postinstall(Progress &progress, ScriptRunner &runner, std::string &failures_text) {
  progress.set_action_text("Running...");
  progress.set_package_text("");
  progress.set_file_text("");
  progress.set_package_bar(0, 1);
  progress.set_total_bar(0, 1);
  runner.prepare();

  PackageDatabase &db = PackageDatabase::instance();
  std::vector<PackageEntry *> installed;
  for (PackageEntry *entry : dependency_order(db))
    if (entry->installed_version)
      installed.push_back(entry);
  ScriptFailures failures;
  const int64_t steps = static_cast<int64_t>(installed.size()) + 1;
  int64_t step = 1;
  std::vector<Script> recorded;
  for (PackageEntry *entry : installed) {
    const std::vector<Script> scripts = recorded_scripts(*entry);
    run_batch(entry->name, scripts, progress, runner, failures);
    recorded.insert(recorded.end(), scripts.begin(), scripts.end());
    progress.set_total_bar(step++, steps);
  }
  std::vector<Script> leftovers = scripts_left_in(to_native_path("/etc/postinstall"));
  drop_recorded(leftovers, recorded);
  run_batch("Unknown package", leftovers, progress, runner, failures);
  progress.set_total_bar(steps, steps);
  failures_text = failures.text();
  // An unattended run passes over the results page: the log is where its reader finds them.
  if (!failures_text.empty())
    Log(LogLevel::Plain) << "Postinstall script errors:\n" << replace_all(failures_text, "\r\n", "\n") << end_log;
  runner.finish();
  return failures_text.empty() ? kDesktopPage : kResultsPage;
}
