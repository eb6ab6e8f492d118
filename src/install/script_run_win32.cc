/*
 * Runs one script as a hidden command and marks success by renaming the file to end in ".done".
 * Each early return leaves ran unset, so a caller can tell a script that was not started from one
 * that failed.
 */
#include "install/script.h"

#include "frame/log.h"
#include "install/hidden_command.h"
#include "io/io_stream.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"

ScriptResult Script::run() const {
  ScriptResult result;
  if (extension().empty())
    return result;
  const std::string native = to_native_backslash_path(full_name_);
  const std::wstring long_form = long_path(native);
  if (long_form.empty() || native_get_attributes(long_form) == kNoAttributes) {
    Log(LogLevel::Plain) << "can't run " << full_name_ << ": No such file" << end_log;
    return result;
  }
  std::string refusal;
  const std::optional<std::string> line = command_line(script_interpreters(), native, refusal);
  if (!line) {
    // No line and no refusal text means the script is passed over without a log entry.
    if (!refusal.empty())
      Log(LogLevel::Plain) << "can't run " << full_name_ << ": " << refusal << end_log;
    return result;
  }
  result.ran = true;
  result.code = run_hidden_command(*line);
  if (result.code != 0)
    Log(LogLevel::Plain) << "abnormal exit: exit code=" << result.code << end_log;
  const std::string url = "zelfile://" + full_name_;
  // The old marker is removed whatever the exit code, so after a failure no stale ".done" suggests
  // success.
  if (io_stream::exists(url + ".done"))
    io_stream::remove(url + ".done");
  if (result.code == 0)
    io_stream::move(url, url + ".done");
  return result;
}
