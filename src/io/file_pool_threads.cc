#include "io/file_pool_threads.h"

#include <thread>

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/system.h"
#include "frame/text.h"

namespace {

const char kSetting[] = "file-threads";

std::string on_threads(unsigned count) {
  return "files are written and removed on " + std::to_string(count) + (count == 1 ? " thread" : " threads");
}

} // namespace

std::optional<unsigned> file_threads_setting(const std::string &text) {
  return count_from_one_to(text, kMostFileThreads);
}

unsigned machine_file_threads() { return default_file_threads(std::thread::hardware_concurrency(), system_under_wine()); }

unsigned default_file_threads(unsigned processors, bool under_wine) {
  if (processors == 0 || under_wine)
    return 1;
  return processors < kMostFileThreads ? processors : kMostFileThreads;
}

void load_file_pool_threads(const SettingsStore &store, unsigned &threads) {
  const std::optional<std::string> value = store.get(kSetting);
  if (!value)
    return;
  if (const std::optional<unsigned> count = file_threads_setting(*value)) {
    threads = *count;
    Log(LogLevel::Plain) << "As " << kSetting << " in setup.rc says, " << on_threads(*count) << end_log;
    return;
  }
  Log(LogLevel::Plain) << "Ignoring " << kSetting << " \"" << *value << "\" in setup.rc: not a whole number from 1 to "
                       << kMostFileThreads << "; " << on_threads(threads) << end_log;
}
