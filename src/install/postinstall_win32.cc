#include "install/postinstall.h"

#include "frame/process_security_win32.h"
#include "install/script.h"
#include "install/script_environment.h"
#include "io/mount.h"

namespace {

class HiddenScriptRunner : public ScriptRunner {
public:
  explicit HiddenScriptRunner(const CommandWait &wait) : wait_(wait) {}
  void prepare() override { prepare_script_environment(); }
  ScriptResult run(const Script &script) override { return script.run(wait_); }
  // The progress page gave the scripts the user's own primary group; new files of the run that
  // follows belong to Administrators again.
  void finish() override {
    if (install_for == 525)
      process_security.set_group_to_administrators();
  }

private:
  const CommandWait &wait_;
};

} // namespace

int run_postinstall(Progress &progress, std::string &failures, const CommandWait &wait) {
  HiddenScriptRunner runner(wait);
  return run_postinstall(progress, runner, failures);
}
