// An archive read strictly forward, entry by entry, and the generic step that writes its current
// entry under a destination URL.
#pragma once

#include <memory>
#include <string>

#include "io/io_stream.h"

enum archive_file_t {
  ARCHIVE_FILE_INVALID = 0,
  ARCHIVE_FILE_REGULAR = 1,
  ARCHIVE_FILE_HARDLINK = 2,
  ARCHIVE_FILE_SYMLINK = 3,
  ARCHIVE_FILE_DIRECTORY = 4
};

class archive : public io_stream {
public:
  // The current entry's data; the stream must be destroyed before the archive.
  virtual std::unique_ptr<io_stream> extract_file() = 0;
  // The current entry's path, reading the next header when no entry is current; "" at the end.
  virtual std::string next_file_name() = 0;
  virtual archive_file_t next_file_type() = 0;
  // For hard and symbolic links; otherwise "".
  virtual std::string link_target() = 0;
  // Discards the rest of the current entry: 0, or 1 when the archive ended early.
  virtual int skip_file() = 0;

  // Extraction results.
  static constexpr int kExtracted = 0;
  // The target's path could not be made or the target not opened: the entry stays current, so
  // that it can be extracted again (with or without a suffix) or skipped.
  static constexpr int kTargetBusy = 7;
  // Any other failure; the entry has been consumed.
  static constexpr int kFailed = 9;

  // Writes the current entry to url_prefix + path_prefix + its name + suffix; a hard link links to
  // its target + link_suffix. An entry whose name or hard-link target has a ".." component is
  // refused (kFailed, nothing written), and so is any entry but a directory whose name or
  // hard-link target does not end in a name ("." or "bin/").
  static int extract_current(archive &source, const std::string &url_prefix, const std::string &path_prefix,
                             const std::string &suffix = "", const std::string &link_suffix = "");
};
