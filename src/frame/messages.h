// The one routine that shows message boxes: every box is logged and, in unattended mode,
// answered with its default button instead of being shown. Attended boxes go to the user
// interface the front end installed.
#pragma once

#include <string>

#include "frame/message_ids.h"
#include "frame/win32_types.h"

// Loads text number from the string table, formats it with the arguments, logs it and shows it
// (or answers it in unattended mode). kind only names the box in the log. A number the table does
// not hold is the program's own fault: std::logic_error.
int mbox(const char *kind, unsigned type, msg::Id number, ...);
int note(msg::Id number, ...);
// A note with one more line under its text: why it happened (nothing is added for an empty one).
int note_with_reason(const std::string &reason, msg::Id number, ...);
// The same for a text and caption of the caller's own (a system error, a parser's warning).
int text_box(const char *kind, const std::string &text, const char *caption, unsigned type);
int yesno(msg::Id number, ...);
// A box from before the log exists (the command line's own warning): shown in an attended run,
// answered like every other box in an unattended one. Nothing is logged.
int early_box(const std::string &text, const char *caption, unsigned type);
// The box of an error the run cannot go on after, logged with the kind fatal. It returns: the
// caller returns a status that says the run ends, and the front end ends it.
void fatal_box(msg::Id number, ...);
// The same with the system's text for code (0: the calling thread's last error) under the caption.
void system_error_box(const char *caption, unsigned long code);

// The caption of every box of the program's own.
extern const char *const kBoxCaption;
