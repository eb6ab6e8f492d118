// Root-relative files: "zelfile://" URLs whose path is a POSIX path inside the install root,
// mapped to native paths through the mount table (io/mount.h). Registered as io_stream_file is.
#pragma once

#include "io/io_stream_file.h"

class io_stream_zelfile : public io_stream_file {
public:
  // Reads the mount table when no root is known yet. A path naming an ".exe" or ".dll" gets the
  // execute bits.
  io_stream_zelfile(const std::string &posix_path, const std::string &mode, mode_t permissions);
};

class ZelFileProvider : public IOStreamProvider {
public:
  // Anything, file or directory.
  int exists(const std::string &path) const override;
  // A directory is moved out of the way, which counts as removed (0).
  int remove(const std::string &path) const override;
  // Symbolic links hold "to" as given; hard links fall back to a copy when the system refuses.
  int mklink(const std::string &from, const std::string &to, io_stream_link_t type) const override;
  std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode, mode_t permissions) const override;
  int move(const std::string &from, const std::string &to) const override;
  int mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const override;
};
