#include "gui/fatal_end.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#ifdef __GNUG__
#include <cxxabi.h>
#endif

#include "catalogue/scanner_fatal_error.h"
#include "frame/exception.h"
#include "frame/log.h"
#include "frame/messages.h"

namespace {

std::string type_name(const std::exception &e) {
  const char *name = typeid(e).name();
#ifdef __GNUG__
  // The mangled form means nothing to a user reading the report.
  int status = 0;
  std::unique_ptr<char, void (*)(void *)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  if (status == 0 && readable)
    return readable.get();
#endif
  return name;
}

[[noreturn]] void end_run() {
  LogSingleton::GetInstance().exit(1);
  std::abort(); // exit never returns; the compiler cannot know that of a virtual call
}

} // namespace

void system_error_exit(const char *caption, unsigned long code) {
  system_error_box(caption, code);
  end_run();
}

void report_uncaught_exception(const char *thread, const std::exception &e) {
  // The catalogue scanner's end stays what it always was: its message alone, no box, no log.
  if (dynamic_cast<const ScannerFatalError *>(&e)) {
    std::fprintf(stderr, "%s\n", e.what());
    std::fflush(stderr);
    std::exit(kScannerFatalStatus);
  }
  const std::string type = type_name(e);
  if (const Exception *own = dynamic_cast<const Exception *>(&e))
    fatal_box(msg::uncaught_own_exception, thread, type.c_str(), own->what(), own->errNo());
  else
    fatal_box(msg::uncaught_exception, thread, type.c_str(), e.what());
  end_run();
}
