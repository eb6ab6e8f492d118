// An archive read strictly forward, entry by entry, and the generic step that writes its current
// entry under a destination URL. An archive is no byte stream: it yields entries and each one's
// data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>

enum archive_file_t {
  ARCHIVE_FILE_INVALID = 0,
  ARCHIVE_FILE_REGULAR = 1,
  ARCHIVE_FILE_HARDLINK = 2,
  ARCHIVE_FILE_SYMLINK = 3,
  ARCHIVE_FILE_DIRECTORY = 4
};

// What an entry's header says of it.
struct archive_entry {
  std::string name;
  archive_file_t type = ARCHIVE_FILE_INVALID;
  // Bytes of data.
  uint64_t size = 0;
  // For hard and symbolic links; otherwise "".
  std::string link_target;
  mode_t mode = 0;
  time_t mtime = 0;
};

// What next_entry found: an entry, the archive's end, or damage (a read that failed, a header cut
// short, a size that cannot be trusted), which must not pass for the end of a shorter archive.
enum class archive_next { entry, end, damaged };

class archive {
public:
  virtual ~archive() = default;

  // Moves to the next entry, passing over whatever of the current one's data was not read. Once
  // the end or damage is found, it is found again.
  virtual archive_next next_entry() = 0;
  // The current entry; an empty name when there is none.
  virtual const archive_entry &entry() const = 0;
  // Reads the current entry's data: the count, 0 at its end, -1 when the archive failed.
  virtual int64_t read_data(void *buffer, size_t length) = 0;

  // Extraction results.
  static constexpr int kExtracted = 0;
  // The target's path could not be made or the target not opened: none of the entry's data has
  // been read, so that it can be extracted again (with or without a suffix) or passed over.
  static constexpr int kTargetBusy = 7;
  // Any other failure, or no current entry.
  static constexpr int kFailed = 9;

  // Writes the current entry to url_prefix + path_prefix + its name + suffix; a hard link links to
  // its target + link_suffix. An entry whose name or hard-link target has a ".." component is
  // refused (kFailed, nothing written), and so is any entry but a directory whose name or
  // hard-link target does not end in a name ("." or "bin/").
  static int extract_current(archive &source, const std::string &url_prefix, const std::string &path_prefix,
                             const std::string &suffix = "", const std::string &link_suffix = "");
};
