// The decisions of the opening pages: the splash page's version line, the source page's choice and
// its setting "last-action", and the antivirus page's stop and restart of the one antivirus
// service known to upset an installation.
#pragma once

#include <memory>
#include <string>

class SettingsStore;

// The project's web site: the splash page's link, and where the setup programs are.
extern const char *const kProjectSite;

// "Setup.exe version 2.844 (64 bit)"; "[unknown]" stands for an empty version.
std::string splash_version_text(const std::string &version, bool is_64bit);

// The source as the page becomes current: both "download" and "local-install" mean an install
// from the internet, one alone chooses itself, neither keeps the current one (0 becomes 501).
int source_on_activation(bool download, bool local, int current);
// "source: " follows this on leaving the page.
const char *source_log_name(int source);
// "last-action": "Download", "Download,Install" or "Install", in any letter case; anything else
// is an install from the internet.
int install_source_from_setting(const std::string &value);
// nullptr for 0 (nothing chosen), which stores nothing.
const char *install_source_setting(int source);
// The run's source from "last-action", which stays as it is when the setting is missing; and back.
void load_install_source(const SettingsStore &store, int &install_source);
void save_install_source(SettingsStore &store, int install_source);

// The antivirus service as far as the page needs it.
class ServiceControl {
public:
  enum class StopResult { stopped, not_active, failed };
  virtual ~ServiceControl() = default;
  virtual StopResult stop() = 0;
  virtual bool start() = 0;
};

enum { kDisableAntivirus = 556, kLeaveAntivirus = 557 };

class Antivirus {
public:
  // The service the detection found (nullptr: none). Once there is one, the log's exit starts it
  // again if the run stopped it.
  void set_service(std::unique_ptr<ServiceControl> service);
  bool found() const { return service_ != nullptr; }
  int choice() const { return choice_; }
  void set_choice(int choice) { choice_ = choice; }
  bool running() const { return running_; }

  // The page is left in either direction: stops the service when Disable was chosen. A service
  // that is not active counts as stopped; a failed stop turns the feature off.
  void leave_page();
  // An unattended run never shows the page: "disable-buggy-antivirus" decides, and the service
  // is stopped here, since the page is never left.
  void choose_unattended(bool disable);
  // At the end of the program: starts the service again if this program stopped it.
  void restart();

private:
  std::unique_ptr<ServiceControl> service_;
  int choice_ = kLeaveAntivirus;
  bool running_ = true;
};

// The process's one antivirus state: the page, its unattended step and the exit share it.
Antivirus &antivirus();
// What the log's exit runs: antivirus().restart().
void restart_antivirus();
