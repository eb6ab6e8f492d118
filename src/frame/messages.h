// The one routine that shows message boxes: every box is logged and, in unattended mode,
// answered with its default button instead of being shown.
#pragma once

#include <exception>
#include <string>

#include "frame/message_ids.h"
#include "frame/win32_types.h"

// Shows a box and returns the button pressed. The real presenter is the system's message box;
// tests install a scripted one.
class BoxPresenter {
public:
  virtual ~BoxPresenter() = default;
  virtual int show(HWND owner, const std::string &text, const char *caption, unsigned type) = 0;
};

BoxPresenter &system_box_presenter();
BoxPresenter &box_presenter();
// nullptr restores the system presenter.
void set_box_presenter(BoxPresenter *presenter);

// The window that boxes without an owner of their own belong to (the wizard while it runs), so
// that a worker's box never opens behind it; nullptr for none.
void set_default_box_owner(HWND owner);

// Loads text number from the string table, formats it with the arguments, logs it and shows it
// (or answers it in unattended mode). kind only names the box in the log.
int mbox(HWND owner, const char *kind, unsigned type, msg::Id number, ...);
int note(HWND owner, msg::Id number, ...);
// A note with one more line under its text: why it happened (nothing is added for an empty one).
int note_with_reason(HWND owner, const std::string &reason, msg::Id number, ...);
// The same for a text and caption of the caller's own (a system error, a parser's warning).
int text_box(HWND owner, const char *kind, const std::string &text, const char *caption, unsigned type);
int yesno(HWND owner, msg::Id number, ...);
// A box from before the log exists (the command line's own warning): shown in an attended run,
// answered like every other box in an unattended one. Nothing is logged.
int early_box(HWND owner, const std::string &text, const char *caption, unsigned type);
[[noreturn]] void fatal(HWND owner, msg::Id number, ...);
// Shows the system's text for code (0: the calling thread's last error) under the caption, then
// ends the program with status 1.
[[noreturn]] void system_error_exit(const char *caption, unsigned long code);

// Reports an exception that nothing caught as a fatal error naming the thread.
[[noreturn]] void report_uncaught_exception(const char *thread, const std::exception &e);

// The caption of every box of the program's own.
extern const char *const kBoxCaption;
