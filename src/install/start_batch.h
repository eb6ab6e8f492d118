// The batch file "/Zelvan.bat" under the root, which opens a login shell in the root's bin
// directory from a Windows command prompt.
#pragma once

#include <string>

// The file's bytes, with the CRLF line ends cmd.exe reads. A root on a drive ("X:...") gets the
// drive line and a quoted chdir; any other root (a UNC share) is entered with pushd, since
// cmd.exe cannot make a share its current directory. Quotes keep "&", "^" and the like literal
// and "%" is doubled, so no part of the path runs as a command. False for a root that a batch
// line cannot hold: a double quote, a line end or another control character.
// cmd.exe reads the file in the console's code page: a root whose name is not ASCII is named by
// short_root, its short (8.3) name as the system gives it, when that is ASCII; otherwise the file
// switches the console to UTF-8 first.
bool start_batch_text(const std::string &long_root, const std::string &short_root, std::string &text);
