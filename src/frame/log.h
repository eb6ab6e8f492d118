// The process-wide log. Entries are kept in memory, echoed to standard output and the debugger
// output as they are closed, and written in full to the registered log files at exit.
#pragma once

#include <atomic>
#include <ctime>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/text.h"
#include "frame/thread_sync.h"

struct RunOutcome;

enum class LogLevel { Detail = 1, Plain = 2 };

class LogSingleton : public std::ostream {
public:
  ~LogSingleton() override = default;
  [[noreturn]] virtual void exit(int status) = 0;
  virtual std::ostream &select_level(LogLevel level) = 0;
  virtual void close_entry() = 0;

  // Throws std::invalid_argument until an instance is set.
  static LogSingleton &GetInstance();
  static void SetInstance(LogSingleton &log);

protected:
  LogSingleton() : std::ostream(nullptr) {}

private:
  static LogSingleton *instance_;
};

// Run once by the log's exit before anything else: it restarts a service the run stopped (the
// antivirus page's). nullptr for none.
void set_exit_action(void (*action)());

// Closes the current entry of the log; any other stream is a std::bad_cast.
std::ostream &end_log(std::ostream &out);
// The same without the echo on standard output: a fact for the verbose log that would read like
// an error on the console.
std::ostream &end_log_unechoed(std::ostream &out);

// Log(LogLevel::Plain) << "text" << end_log;
inline std::ostream &Log(LogLevel level) { return LogSingleton::GetInstance().select_level(level); }

// Entries kept back from the log: work done on a helper thread is logged by whoever takes its
// result, in the order of the items it belongs to rather than the order the threads finished in.
class HeldLog {
public:
  // Logs what was held, in order, as if closed now on the calling thread, and forgets it.
  void replay();

private:
  friend class LogFile;
  struct Entry {
    LogLevel level;
    bool echo;
    std::string text;
  };
  std::vector<Entry> entries_;
};

// While it lives, the entries closed on this thread go into held instead of the log.
class LogHoldScope {
public:
  explicit LogHoldScope(HeldLog &held);
  ~LogHoldScope();
  LogHoldScope(const LogHoldScope &) = delete;
  LogHoldScope &operator=(const LogHoldScope &) = delete;

private:
  HeldLog *previous_;
};

struct LogEntry {
  int level;
  int64_t time;
  std::string text;
};

class LogFile : public LogSingleton {
public:
  LogFile();
  ~LogFile() override;

  // Logs the closing message, writes the files and ends the process with status, or with 1 when
  // a file could not be written.
  [[noreturn]] void exit(int status) override;
  std::ostream &select_level(LogLevel level) override;
  void close_entry() override;
  void close_entry_unechoed();
  // False when a file could not be written (its fatal box has been shown): the run is to end
  // with status 1, which the exit then gives whatever it is asked for.
  virtual bool flush_logs();

  void set_log_file(int verbose, const std::string &path, bool append);
  void clear_log_files();
  std::string log_file_name(int verbose) const;
  // The run whose closing message the exit logs; none is logged before one is given.
  void close_with(const RunOutcome &outcome) { outcome_ = &outcome; }

  // A copy of the entries closed so far, in order.
  std::vector<LogEntry> entries() const;

protected:
  // The process ends here; tests replace it.
  [[noreturn]] virtual void end_process(int status);

private:
  struct FileRecord {
    int verbose;
    std::string path;
    bool append;
  };
  struct FileOrder {
    bool operator()(const FileRecord &a, const FileRecord &b) const { return casecompare(a.path, b.path) < 0; }
  };

  void close(bool echo);
  bool write_all_files();
  bool write_file(const FileRecord &file);
  void attach_fresh_buffer();
  // One thread at a time from select_level to end_log, so entries of workers never mix.
  void enter();
  void leave();

  std::unique_ptr<std::stringbuf> buffer_;
  std::unique_ptr<LogEntry> current_;
  std::vector<LogEntry> entries_;
  std::set<FileRecord, FileOrder> files_;
  const RunOutcome *outcome_ = nullptr;
  bool exiting_ = false;
  bool writing_ = false;
  bool unwritable_ = false;
  mutable ThreadLock entries_mutex_;
  ThreadLock entry_mutex_;
  std::atomic<std::thread::id> entry_owner_{};
};
