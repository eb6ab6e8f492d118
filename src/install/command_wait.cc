#include "install/command_wait.h"

#include <cstdint>
#include <optional>

#include "frame/cancellation.h"
#include "frame/log.h"
#include "frame/settings.h"

namespace {

const char kSetting[] = "script-timeout";
// Ten years: enough for any script, and far from overflowing the milliseconds.
const uint64_t kLongestSeconds = 10ull * 366 * 24 * 3600;

std::optional<uint64_t> whole_seconds(const std::string &text) {
  if (text.empty() || text.size() > 12)
    return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value == 0 || value > kLongestSeconds)
    return std::nullopt;
  return value;
}

std::string counted(int64_t count, const char *unit) {
  return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

} // namespace

CommandWait run_command_wait() { return CommandWait{std::chrono::minutes(30), std::chrono::minutes(1), cancel_requested}; }

void load_command_wait(const SettingsStore &store, CommandWait &wait) {
  const std::optional<std::string> value = store.get(kSetting);
  if (!value)
    return;
  if (const std::optional<uint64_t> seconds = whole_seconds(*value)) {
    wait.limit = std::chrono::seconds(*seconds);
    Log(LogLevel::Plain) << "Scripts are ended after " << duration_text(wait.limit) << " (" << kSetting
                         << " in setup.rc)" << end_log;
    return;
  }
  Log(LogLevel::Plain) << "Ignoring " << kSetting << " \"" << *value
                       << "\" in setup.rc: not a whole number of seconds above 0; scripts are ended after "
                       << duration_text(wait.limit) << end_log;
}

std::string duration_text(std::chrono::milliseconds duration) {
  const int64_t ms = duration.count();
  if (ms != 0 && ms % 60000 == 0)
    return counted(ms / 60000, "minute");
  if (ms != 0 && ms % 1000 == 0)
    return counted(ms / 1000, "second");
  return counted(ms, "millisecond");
}

CommandWaitWatch::Step CommandWaitWatch::after(std::chrono::milliseconds waited) {
  Step step;
  if (wait_.cancelled && wait_.cancelled()) {
    step.end_reason = "setup was cancelled";
    return step;
  }
  if (waited >= wait_.limit) {
    step.end_reason = "it ran longer than " + duration_text(wait_.limit);
    return step;
  }
  if (wait_.report_every.count() > 0 && waited >= next_report_) {
    step.report = "still running after " + duration_text(waited - waited % wait_.report_every) +
                  " (it is ended after " + duration_text(wait_.limit) + ")";
    while (next_report_ <= waited)
      next_report_ += wait_.report_every;
  }
  return step;
}
