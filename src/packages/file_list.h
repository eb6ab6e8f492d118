// The list of files a package put under the root: a gzip-compressed text file, one archive member
// name per line ended by "\n", in archive order, relative to the root without a leading "/";
// directory members end in "/". The install engine writes it while it extracts the package; the
// package version reads it back and deletes it when the package is removed.
#pragma once

#include <memory>
#include <string>

class io_stream;

// "zelfile:///etc/setup/" + package name + ".lst.gz".
std::string file_list_url(const std::string &package_name);

// Writes one package's file list: created ("wb", permission 0644) and compressed with gzip at
// level 9 when constructed, finished when destroyed.
class FileListWriter {
public:
  enum Status {
    Writing,
    // The file could not be created.
    CannotCreate,
    // The file was created but the compressor refused it at once.
    CannotCompress,
  };

  explicit FileListWriter(const std::string &package_name);
  ~FileListWriter();

  // Whether the list is being written; the install engine goes on without a list otherwise.
  Status status() const { return status_; }
  // Appends one member name as extracted. False when it could not be written (or no list is
  // being written).
  bool add(const std::string &member);

private:
  Status status_;
  std::unique_ptr<io_stream> list_;
};
