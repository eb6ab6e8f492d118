#include "frame/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#ifdef __GNUG__
#include <cxxabi.h>
#endif

#include "frame/exception.h"
#include "frame/log.h"
#include "frame/system.h"
#include "frame/user_interface.h"

const char *const kBoxCaption = "Zelvan Setup";

namespace {

int unattended_answer(unsigned type) {
  switch (type & MB_TYPEMASK) {
  case MB_OK:
  case MB_OKCANCEL:
    return IDOK;
  case MB_ABORTRETRYIGNORE:
    return IDIGNORE;
  case MB_YESNOCANCEL:
  case MB_YESNO:
    return IDYES;
  case MB_RETRYCANCEL:
    return IDCANCEL;
  default:
    Log(LogLevel::Plain) << "unattended_mode failed for " << (type & MB_TYPEMASK) << end_log;
    return 0;
  }
}

std::string format_text(msg::Id number, va_list args) {
  std::string format;
  if (!system_load_string(number, format)) {
    // A box the program cannot even word is a failure of the program, never a success.
    const std::string why = "The program's text " + std::to_string(number) + " is missing; ending.";
    system_debug_output(why.c_str());
    std::fprintf(stderr, "%s\n", why.c_str());
    system_end_process(1);
  }
  char text[1000];
  std::vsnprintf(text, sizeof text, format.substr(0, 1000).c_str(), args);
  return text;
}

int vmbox(const char *kind, unsigned type, msg::Id number, va_list args) {
  return text_box(kind, format_text(number, args), kBoxCaption, type);
}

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

} // namespace

int text_box(const char *kind, const std::string &text, const char *caption, unsigned type) {
  Log(LogLevel::Plain) << "mbox " << kind << ": " << text << end_log;
  if (unattended_mode() == 0)
    return user_interface().show_box(text, caption, type);
  Log(LogLevel::Plain) << "unattended_mode is set at mbox: returning default value" << end_log;
  return unattended_answer(type);
}

int early_box(const std::string &text, const char *caption, unsigned type) {
  if (unattended_mode() == 0)
    return user_interface().show_box(text, caption, type);
  return unattended_answer(type);
}

int mbox(const char *kind, unsigned type, msg::Id number, ...) {
  va_list args;
  va_start(args, number);
  int result = vmbox(kind, type, number, args);
  va_end(args);
  return result;
}

int note(msg::Id number, ...) {
  va_list args;
  va_start(args, number);
  int result = vmbox("note", MB_OK, number, args);
  va_end(args);
  return result;
}

int note_with_reason(const std::string &reason, msg::Id number, ...) {
  va_list args;
  va_start(args, number);
  std::string text = format_text(number, args);
  va_end(args);
  if (!reason.empty())
    text += "\n" + reason;
  return text_box("note", text, kBoxCaption, MB_OK);
}

int yesno(msg::Id number, ...) {
  va_list args;
  va_start(args, number);
  int result = vmbox("yesno", MB_YESNO, number, args);
  va_end(args);
  return result;
}

void fatal(msg::Id number, ...) {
  va_list args;
  va_start(args, number);
  vmbox("fatal", MB_OK, number, args);
  va_end(args);
  LogSingleton::GetInstance().exit(1);
  std::abort(); // exit never returns; the compiler cannot know that of a virtual call
}

void system_error_exit(const char *caption, unsigned long code) {
  text_box("fatal", system_error_text(code), caption, MB_OK | MB_ICONERROR);
  LogSingleton::GetInstance().exit(1);
  std::abort();
}

void report_uncaught_exception(const char *thread, const std::exception &e) {
  const std::string type = type_name(e);
  if (const Exception *own = dynamic_cast<const Exception *>(&e))
    fatal(msg::uncaught_own_exception, thread, type.c_str(), own->what(), own->errNo());
  fatal(msg::uncaught_exception, thread, type.c_str(), e.what());
}
