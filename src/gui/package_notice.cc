#include "gui/package_notice.h"

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/win32_types.h"

void show_package_notice(const std::string &id, const std::string &text, const NoticeBox &show) {
  SettingsStore &settings = SettingsStore::instance();
  if (settings.get(id))
    return;
  if (show(text, "Setup Alert", MB_OKCANCEL | MB_ICONHAND | MB_TOPMOST | MB_SETFOREGROUND) == IDCANCEL)
    LogSingleton::GetInstance().exit(1);
  settings.set(id, "1");
}
