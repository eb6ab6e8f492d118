// Writing a file so that it is always either the old or the new one: the new content goes into a
// file beside it, is forced onto the disk, and is then renamed over it.
#pragma once

#include <string>

class io_stream;

// Copies source from its current position to its end into url + ".tmp", then renames that over
// url. 0 on success; otherwise the file beside is removed, url is left as it was and the result
// is a system error number (1 when the system gave none).
int replace_file_from(io_stream &source, const std::string &url);

// The same for a text.
int replace_file_with_text(const std::string &text, const std::string &url);
