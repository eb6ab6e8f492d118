#include "io/io_stream_zelfile.h"

#include <cerrno>
#include <cstring>

#include "frame/log.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"
#include "io/posix_path.h"

namespace {

// The first root-relative access reads the mount table when nothing has: the program reads it
// with its architecture before, so this serves the programs that use the files alone.
bool root_known() {
  if (get_root_dir().empty())
    read_mounts("");
  return !get_root_dir().empty();
}

// Dots are resolved first so that no path leaves the directory its mount point maps to.
std::string mapped(const std::string &posix_path) { return to_native_path(resolve_posix_path(posix_path)); }

bool has_execute_name(const std::string &native_path) {
  return native_path.find(".exe") != std::string::npos || native_path.find(".dll") != std::string::npos;
}

} // namespace

io_stream_zelfile::io_stream_zelfile(const std::string &posix_path, const std::string &mode, mode_t permissions) {
  if (posix_path.empty()) {
    Log(LogLevel::Plain) << "io_stream_zelfile: Bad parameters" << end_log;
    fail(EINVAL);
    return;
  }
  if (!root_known()) {
    Log(LogLevel::Plain) << "io_stream_zelfile: Error reading mounts" << end_log;
    fail(ENOENT);
    return;
  }
  set_path(mapped(posix_path));
  if (mode.empty())
    return;
  if (has_execute_name(native_path()))
    permissions |= 0111;
  // A name in use, or a directory not made yet, is what an exclusive create ("x") is there to find
  // out: no failure to report.
  if (!open_file(mode, permissions) &&
      !((error() == EEXIST || error() == ENOENT) && mode.find('x') != std::string::npos)) {
    const int number = error();
    Log(LogLevel::Plain) << "io_stream_zelfile: fopen(" << posix_path << ") failed " << number << " "
                         << std::strerror(number) << end_log;
  }
}

int ZelFileProvider::exists(const std::string &path) const {
  if (!root_known())
    return 0;
  return native_get_attributes(long_path(mapped(path))) != kNoAttributes ? 1 : 0;
}

int ZelFileProvider::remove(const std::string &path) const {
  if (path.empty() || !root_known())
    return 1;
  // Removing a directory moves it out of the way; the root itself never goes.
  if (resolve_posix_path(path) == "/") {
    Log(LogLevel::Plain) << "Refusing to remove the install root (" << path << ")" << end_log;
    return 1;
  }
  const std::string native = mapped(path);
  // One look at a name that is not there: extraction removes every new file's name first, and
  // each look for a missing name costs the system a scan of the directory.
  uint32_t attributes = native_get_attributes(long_path(native));
  if (attributes == kNoAttributes)
    return 0;
  if (attributes & kAttributeDirectory)
    return move_directory_out_of_the_way(native, normalise_posix_path(path));
  return remove_native_path(native);
}

int ZelFileProvider::mklink(const std::string &from, const std::string &to, io_stream_link_t type) const {
  if (from.empty() || to.empty() || !root_known())
    return 1;
  if (type == IO_STREAM_SYMLINK)
    return native_make_symlink(long_path(mapped(from)), to);
  if (type != IO_STREAM_HARDLINK)
    return 1;
  if (native_make_hardlink(long_path(mapped(from)), long_path(mapped(to))) == 0)
    return 0;

  // The file system has no hard links (or refuses this one): a copy serves as well.
  std::unique_ptr<io_stream> source = open(normalise_posix_path(to), "rb", 0);
  if (source->error()) {
    Log(LogLevel::Plain) << "could not open " << to << " for reading in mklink" << end_log;
    return 1;
  }
  std::unique_ptr<io_stream> destination = open(normalise_posix_path(from), "wb", 0644);
  if (destination->error()) {
    Log(LogLevel::Plain) << "could not open " << from << " for writing in mklink" << end_log;
    return 1;
  }
  if (io_stream::copy(source.get(), destination.get()) != 0) {
    Log(LogLevel::Plain) << "Failed to hardlink " << from << "->" << to << " during file copy." << end_log;
    // A partial copy is not the file it claims to be.
    destination.reset();
    native_unlink(mapped(from));
    return 1;
  }
  return 0;
}

std::unique_ptr<io_stream> ZelFileProvider::open(const std::string &path, const std::string &mode,
                                                 mode_t permissions) const {
  return std::make_unique<io_stream_zelfile>(path, mode, permissions);
}

int ZelFileProvider::move(const std::string &from, const std::string &to) const {
  if (from.empty() || to.empty() || !root_known())
    return 1;
  return native_rename_replacing(mapped(from), mapped(to));
}

int ZelFileProvider::mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const {
  if (path.empty() || !root_known())
    return 1;
  return make_directories(kind == PATH_TO_DIR, mapped(path), permissions);
}
