#include "frame/messages.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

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

// Loaded before the arguments are taken up, so that nothing throws between va_start and va_end.
std::string text_of(msg::Id number) {
  std::string format;
  // A box the program cannot even word is a failure of the program, never a success: whoever
  // runs the step reports it and ends the run.
  if (!system_load_string(number, format))
    throw std::logic_error("The program's text " + std::to_string(number) + " is missing");
  return format;
}

std::string format_text(const std::string &format, va_list args) {
  char text[1000];
  std::vsnprintf(text, sizeof text, format.substr(0, 1000).c_str(), args);
  return text;
}

int vmbox(const char *kind, unsigned type, const std::string &format, va_list args) {
  return text_box(kind, format_text(format, args), kBoxCaption, type);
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
  const std::string format = text_of(number);
  va_list args;
  va_start(args, number);
  int result = vmbox(kind, type, format, args);
  va_end(args);
  return result;
}

int note(msg::Id number, ...) {
  const std::string format = text_of(number);
  va_list args;
  va_start(args, number);
  int result = vmbox("note", MB_OK, format, args);
  va_end(args);
  return result;
}

int note_with_reason(const std::string &reason, msg::Id number, ...) {
  const std::string format = text_of(number);
  va_list args;
  va_start(args, number);
  std::string text = format_text(format, args);
  va_end(args);
  if (!reason.empty())
    text += "\n" + reason;
  return text_box("note", text, kBoxCaption, MB_OK);
}

int yesno(msg::Id number, ...) {
  const std::string format = text_of(number);
  va_list args;
  va_start(args, number);
  int result = vmbox("yesno", MB_YESNO, format, args);
  va_end(args);
  return result;
}

void fatal_box(msg::Id number, ...) {
  const std::string format = text_of(number);
  va_list args;
  va_start(args, number);
  vmbox("fatal", MB_OK, format, args);
  va_end(args);
}

void system_error_box(const char *caption, unsigned long code) {
  text_box("fatal", system_error_text(code), caption, MB_OK | MB_ICONERROR);
}
