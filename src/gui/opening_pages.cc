#include "gui/opening_pages.h"

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "packages/install_source.h"

const char *const kProjectSite = "https://zelvan.org/";

std::string splash_version_text(const std::string &version, bool is_64bit) {
  return "Setup.exe version " + (version.empty() ? std::string("[unknown]") : version) +
         (is_64bit ? " (64 bit)" : " (32 bit)");
}

int source_on_activation(bool download, bool local, int current) {
  if (download && local)
    return internet_install;
  if (download)
    return download_only;
  if (local)
    return local_install;
  return current == 0 ? internet_install : current;
}

const char *source_log_name(int source) {
  switch (source) {
  case download_only:
    return "download";
  case internet_install:
    return "network install";
  default:
    return "from local dir";
  }
}

int install_source_from_setting(const std::string &value) {
  if (casecompare(value, "Download") == 0)
    return download_only;
  if (casecompare(value, "Install") == 0)
    return local_install;
  return internet_install;
}

const char *install_source_setting(int source) {
  switch (source) {
  case download_only:
    return "Download";
  case internet_install:
    return "Download,Install";
  case local_install:
    return "Install";
  default:
    return nullptr;
  }
}

void load_install_source(const SettingsStore &store, int &install_source) {
  if (std::optional<std::string> value = store.get("last-action"))
    install_source = install_source_from_setting(*value);
}

void save_install_source(SettingsStore &store, int install_source) {
  if (const char *value = install_source_setting(install_source))
    store.set("last-action", value);
}

void Antivirus::set_service(std::unique_ptr<ServiceControl> service) {
  service_ = std::move(service);
  choice_ = kLeaveAntivirus;
  running_ = true;
  set_exit_action(service_ ? restart_antivirus : nullptr);
}

void Antivirus::leave_page() {
  if (!service_ || choice_ != kDisableAntivirus)
    return;
  if (service_->stop() != ServiceControl::StopResult::failed) {
    running_ = false;
    Log(LogLevel::Plain) << "Disabled Anti Virus software" << end_log;
  } else {
    Log(LogLevel::Plain) << "Could not stop McAfee service, disabled AV logic" << end_log;
    choice_ = kLeaveAntivirus;
  }
}

void Antivirus::choose_unattended(bool disable) {
  choice_ = disable ? kDisableAntivirus : kLeaveAntivirus;
  leave_page();
}

void Antivirus::restart() {
  if (!service_ || choice_ != kDisableAntivirus || running_)
    return;
  if (service_->start()) {
    Log(LogLevel::Plain) << "Enabled Anti Virus software" << end_log;
    running_ = true;
  } else {
    Log(LogLevel::Plain) << "Could not start McAfee service again, disabled AV logic" << end_log;
    choice_ = kLeaveAntivirus;
  }
}

Antivirus &antivirus() {
  static Antivirus state;
  return state;
}

void restart_antivirus() { antivirus().restart(); }
