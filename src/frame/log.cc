#include "frame/log.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "frame/file_sink.h"
#include "frame/messages.h"
#include "frame/run_outcome.h"
#include "frame/system.h"

LogSingleton *LogSingleton::instance_ = nullptr;

LogSingleton &LogSingleton::GetInstance() {
  if (!instance_)
    throw std::invalid_argument("No instance has been set!");
  return *instance_;
}

void LogSingleton::SetInstance(LogSingleton &log) { instance_ = &log; }

std::ostream &end_log(std::ostream &out) {
  dynamic_cast<LogSingleton &>(out).close_entry();
  return out;
}

std::ostream &end_log_unechoed(std::ostream &out) {
  dynamic_cast<LogFile &>(out).close_entry_unechoed();
  return out;
}

namespace {

void (*exit_action)() = nullptr;

thread_local HeldLog *held_log = nullptr;

std::string local_time_stamp(std::time_t when) {
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &when);
#else
  localtime_r(&when, &parts);
#endif
  char stamp[1000];
  size_t n = std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &parts);
  return std::string(stamp, n);
}

} // namespace

LogFile::LogFile() { attach_fresh_buffer(); }

LogFile::~LogFile() { rdbuf(nullptr); }

void LogFile::attach_fresh_buffer() {
  buffer_ = std::make_unique<std::stringbuf>();
  rdbuf(buffer_.get());
  clear();
}

void LogFile::enter() {
  if (entry_owner_.load() == std::this_thread::get_id())
    return;
  entry_mutex_.lock();
  entry_owner_.store(std::this_thread::get_id());
}

void LogFile::leave() {
  if (entry_owner_.load() != std::this_thread::get_id())
    return;
  entry_owner_.store(std::thread::id());
  entry_mutex_.unlock();
}

std::ostream &LogFile::select_level(LogLevel level) {
  if (level != LogLevel::Detail && level != LogLevel::Plain)
    throw std::invalid_argument("Invalid log_level");
  enter();
  if (!buffer_)
    attach_fresh_buffer();
  current_ = std::make_unique<LogEntry>(LogEntry{static_cast<int>(level), 0, std::string()});
  return *this;
}

void LogFile::close_entry() { close(true); }

void LogFile::close_entry_unechoed() { close(false); }

void LogFile::close(bool echo) {
  // Closing without a selected level still forms a Plain entry, under the same lock.
  enter();
  std::string text = buffer_ ? buffer_->str() : std::string();
  rdbuf(nullptr);
  buffer_.reset();

  if (held_log) {
    held_log->entries_.push_back(
        HeldLog::Entry{current_ ? static_cast<LogLevel>(current_->level) : LogLevel::Plain, echo, std::move(text)});
    current_.reset();
    attach_fresh_buffer();
    leave();
    return;
  }

  if (echo) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

  LogEntry entry = current_ ? *current_ : LogEntry{static_cast<int>(LogLevel::Plain), 0, std::string()};
  current_.reset();
  std::time_t now = std::time(nullptr);
  entry.time = static_cast<int64_t>(now);
  entry.text = entry.level == static_cast<int>(LogLevel::Plain) ? local_time_stamp(now) + text : text;
  const int level = entry.level;
  {
    std::lock_guard<ThreadLock> hold(entries_mutex_);
    entries_.push_back(std::move(entry));
  }

  char debug[2000];
  std::snprintf(debug, sizeof debug, "LOG: %d %s", level, text.c_str());
  system_debug_output(debug);

  attach_fresh_buffer();
  leave();
}

void HeldLog::replay() {
  std::vector<Entry> entries;
  entries.swap(entries_);
  for (const Entry &entry : entries)
    Log(entry.level) << entry.text << (entry.echo ? end_log : end_log_unechoed);
}

LogHoldScope::LogHoldScope(HeldLog &held) : previous_(held_log) { held_log = &held; }

LogHoldScope::~LogHoldScope() { held_log = previous_; }

std::vector<LogEntry> LogFile::entries() const {
  std::lock_guard<ThreadLock> hold(entries_mutex_);
  return entries_;
}

void LogFile::set_log_file(int verbose, const std::string &path, bool append) {
  FileRecord record{verbose, path, append};
  files_.erase(record);
  files_.insert(record);
}

void LogFile::clear_log_files() { files_.clear(); }

std::string LogFile::log_file_name(int verbose) const {
  for (const FileRecord &file : files_)
    if (file.verbose == verbose)
      return file.path;
  return "<no log was in use>";
}

bool LogFile::flush_logs() {
  Log(LogLevel::Plain) << "Writing messages to log files without exiting" << end_log;
  return write_all_files();
}

bool LogFile::write_all_files() {
  // The set may not change while a failure to write one file is being reported.
  const std::set<FileRecord, FileOrder> files = files_;
  for (const FileRecord &file : files)
    if (!write_file(file))
      return false;
  return true;
}

bool LogFile::write_file(const FileRecord &file) {
  if (writing_)
    return true;
  // The run ends over a file that could not be written: none is written again, not even at the exit.
  if (unwritable_)
    return false;
  writing_ = true;
  const std::string url = "file://" + file.path;
  std::string text;
  for (const LogEntry &entry : entries()) {
    if (!file.verbose && entry.level == static_cast<int>(LogLevel::Detail))
      continue;
    text += entry.text;
    if (entry.text.empty() || entry.text.back() != '\n')
      text += '\n';
  }
  FileSink &sink = file_sink();
  sink.make_parent_directories(url);
  if (!sink.write_file(url, text, file.append)) {
    unwritable_ = true;
    fatal_box(msg::cannot_write_log, file.path.c_str());
  }
  writing_ = false;
  return !unwritable_;
}

void set_exit_action(void (*action)()) { exit_action = action; }

void LogFile::exit(int status) {
  // Taken first, so that an exit from inside the action does not run it again.
  if (void (*action)() = exit_action) {
    exit_action = nullptr;
    action();
  }
  if (!exiting_) {
    exiting_ = true;
    std::string closing;
    if (outcome_ && outcome_->closing_message != 0 &&
        system_load_string(static_cast<unsigned>(outcome_->closing_message), closing)) {
      char message[1000];
      std::string log_name = replace_all(log_file_name(1), "/", "\\");
      std::snprintf(message, sizeof message, closing.substr(0, 1000).c_str(), log_name.c_str());
      Log(LogLevel::Plain) << "note: " << message << end_log;
    }
    Log(LogLevel::Plain) << "Ending zelvan install" << end_log;
    if (!write_all_files())
      status = 1;
  }
  end_process(status);
  std::abort(); // end_process never returns; the compiler cannot know that of a virtual call
}

void LogFile::end_process(int status) { system_end_process(status); }
