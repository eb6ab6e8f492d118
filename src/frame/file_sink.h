// How the log and the settings store reach their files. They name files by URL ("file://",
// "zelfile://") and leave the files themselves to the stream layer above, which start-up sets here
// before the log or the settings touch a file.
#pragma once

#include <string>

class FileSink {
public:
  virtual ~FileSink() = default;
  // The whole file; false when it cannot be opened.
  virtual bool read_file(const std::string &url, std::string &text) = 0;
  // Makes the directories the file is to be in.
  virtual void make_parent_directories(const std::string &url) = 0;
  // Writes text as the file's new content, or after its content; false when it cannot be opened.
  virtual bool write_file(const std::string &url, const std::string &text, bool append) = 0;
};

void set_file_sink(FileSink &sink);
// std::logic_error until start-up has set one.
FileSink &file_sink();
