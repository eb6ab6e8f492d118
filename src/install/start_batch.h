// The batch file "/Zelvan.bat" under the root, which opens a login shell in the root's bin
// directory from a Windows command prompt.
#pragma once

#include <string>

// The file's bytes, with the CRLF line ends cmd.exe reads. A root on a drive ("X:...") gets the
// drive line and a quoted chdir; any other root (a UNC share) is entered with pushd, since
// cmd.exe cannot make a share its current directory. Quotes keep "&", "^" and the like literal
// and "%" is doubled, so no part of the path runs as a command. False for a root that a batch
// line cannot hold: a double quote, a line end or another control character.
bool start_batch_text(const std::string &root, std::string &text);
