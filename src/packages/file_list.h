// The list of files a package put under the root: a gzip-compressed text file, one archive member
// name per line ended by "\n", in archive order, relative to the root without a leading "/";
// directory members end in "/". The install engine writes it while it extracts the package; the
// package version reads it back and deletes it when the package is removed.
#pragma once

#include <memory>
#include <string>
#include <vector>

class io_stream;

// "zelfile:///etc/setup/" + package name + ".lst.gz".
std::string file_list_url(const std::string &package_name);

// The entries of the file list at url, in order; empty when there is none or it cannot be read.
std::vector<std::string> read_file_list(const std::string &url);

// Writes one package's file list (at file_list_url + suffix: an upgrade writes its new list beside
// the old one): created ("wb", permission 0644) and compressed with gzip at level 9 when
// constructed, finished when destroyed.
class FileListWriter {
public:
  enum Status {
    Writing,
    // The file could not be created.
    CannotCreate,
    // The file was created but the compressor refused it at once.
    CannotCompress,
  };

  explicit FileListWriter(const std::string &package_name, const std::string &suffix = "");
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
