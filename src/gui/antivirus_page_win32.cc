#include "gui/antivirus_page_win32.h"

#include "frame/log.h"
#include "frame/program_options.h"
#include "gui/dialog_helpers_win32.h"

namespace {

const int kChoices[] = {kDisableAntivirus, kLeaveAntivirus, 0};

class SystemService : public ServiceControl {
public:
  SystemService(SC_HANDLE manager, SC_HANDLE service) : manager_(manager), service_(service) {}
  ~SystemService() override {
    CloseServiceHandle(service_);
    CloseServiceHandle(manager_);
  }
  StopResult stop() override {
    SERVICE_STATUS status;
    if (ControlService(service_, SERVICE_CONTROL_STOP, &status))
      return StopResult::stopped;
    return GetLastError() == ERROR_SERVICE_NOT_ACTIVE ? StopResult::not_active : StopResult::failed;
  }
  bool start() override { return StartServiceA(service_, 0, nullptr) != 0; }

private:
  SC_HANDLE manager_, service_;
};

void take_choice(HWND page) {
  if (int checked = checked_radio(page, kChoices))
    antivirus().set_choice(checked);
}

BOOL command_hook(HWND page, int control, HWND, UINT code) {
  if ((control == kDisableAntivirus || control == kLeaveAntivirus) && code == BN_CLICKED)
    take_choice(page);
  return FALSE;
}

} // namespace

std::unique_ptr<ServiceControl> detect_antivirus_service() {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) {
    Log(LogLevel::Plain) << "Could not open Service control manager" << end_log;
    return nullptr;
  }
  SC_HANDLE service = OpenServiceA(manager, "AvSynMgr", SERVICE_STOP | SERVICE_START | SERVICE_QUERY_STATUS);
  if (!service) {
    Log(LogLevel::Plain) << "Could not open service McShield for query, start and stop. McAfee may not be "
                            "installed, or we don't have access."
                         << end_log;
    CloseServiceHandle(manager);
    return nullptr;
  }
  SERVICE_STATUS status;
  if (!QueryServiceStatus(service, &status)) {
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    Log(LogLevel::Plain) << "Couldn't determine status of McAfee service." << end_log;
    return nullptr;
  }
  if (status.dwCurrentState == SERVICE_STOPPED || status.dwCurrentState == SERVICE_STOP_PENDING) {
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    Log(LogLevel::Plain) << "Mcafee is already stopped, nothing to see here" << end_log;
    return nullptr;
  }
  Log(LogLevel::Plain) << "Found McAfee anti virus program" << end_log;
  return std::unique_ptr<ServiceControl>(new SystemService(manager, service));
}

bool AntivirusPage::create() {
  if (!antivirus().found())
    antivirus().set_service(detect_antivirus_service());
  return create_page(command_hook, 218);
}

void AntivirusPage::handle_activate() {
  check_radio(window(), kChoices, antivirus().choice());
  if (!checked_radio(window(), kChoices))
    check_radio(window(), kChoices, kLeaveAntivirus);
}

void AntivirusPage::handle_deactivate() { antivirus().leave_page(); }

int AntivirusPage::handle_next() {
  take_choice(window());
  return 0;
}

int AntivirusPage::handle_back() {
  take_choice(window());
  return 0;
}

int AntivirusPage::handle_unattended() {
  antivirus().choose_unattended(DisableAntivirusOption);
  return 0;
}
