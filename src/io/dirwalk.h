// A recursive walk over one directory, driven by a visitor: used to find catalogues and package
// archives in the local package directory and to collect post-install scripts.
#pragma once

#include <cstdint>
#include <string>

// The directory attribute of a find entry, as the system reports it.
const uint32_t kFindDirectoryAttribute = 0x10;
// A symbolic link or junction: a directory that may lead back above itself.
const uint32_t kFindReparsePointAttribute = 0x400;

// One entry of a directory as the system's find functions report it, in single-byte form.
struct FindEntry {
  uint32_t attributes = 0;
  // Times in the system's 100-nanosecond units since 1601.
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  uint64_t size = 0;
  // UTF-8, whole: a name of 255 UTF-16 units may take 765 bytes.
  std::string name;

  bool is_directory() const { return (attributes & kFindDirectoryAttribute) != 0; }
  bool is_reparse_point() const { return (attributes & kFindReparsePointAttribute) != 0; }
};

class DirWalk;

class FindVisitor {
public:
  virtual ~FindVisitor() = default;
  // Every entry that is not a directory.
  virtual void visit_file(const DirWalk &walk, const FindEntry &entry);
  // Every subdirectory: walks it with depth - 1 while depth is above 0.
  virtual void visit_directory(const DirWalk &walk, const FindEntry &entry, int depth);
};

class DirWalk {
public:
  // The path keeps a final "/" or "\"; "/" is added when it has neither.
  explicit DirWalk(const std::string &path);
  ~DirWalk();
  DirWalk(const DirWalk &) = delete;
  DirWalk &operator=(const DirWalk &) = delete;

  const std::string &path() const { return path_; }

  // Visits every entry but "." and "..", in the order the system lists them. A directory that
  // cannot be read is not walked.
  void walk(FindVisitor &visitor, int depth);

private:
  // Closes the system's search handle, if one is open.
  void close_search();

  std::string path_;
  void *search_ = nullptr;
};
