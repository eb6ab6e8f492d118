/*
 * Runs one script through a starter that the caller supplies, and leaves the outcome both in the
 * result and in the script's file name. A script that cannot be started returns early with ran
 * still unset and the reason in why.
 */
#include "install/script.h"

#include "frame/log.h"
#include "io/io_stream.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"

ScriptResult Script::run(const std::function<CommandOutcome(const std::string &command_line)> &start) const {
  ScriptResult result;
  const std::string native = to_native_backslash_path(full_name_);
  const std::wstring long_form = long_path(native);
  std::optional<std::string> line;
  if (long_form.empty() || native_get_attributes(long_form) == kNoAttributes)
    result.why = "No such file";
  else
    line = command_line(script_interpreters(), get_root_dir(), native, result.why);
  if (!line) {
    Log(LogLevel::Plain) << "can't run " << full_name_ << ": " << result.why << end_log;
    return result;
  }
  result.ran = true;
  const CommandOutcome outcome = start(*line);
  result.code = outcome.code;
  result.why = outcome.ended;
  if (result.code != 0 && result.why.empty())
    Log(LogLevel::Plain) << "abnormal exit: exit code=" << result.code << end_log;
  const std::string url = "zelfile://" + full_name_;
  // An earlier ".done" goes even when this run failed, so a failed script is left under its own
  // name only.
  if (io_stream::exists(url + ".done"))
    io_stream::remove(url + ".done");
  if (result.succeeded())
    io_stream::move(url, url + ".done");
  return result;
}
