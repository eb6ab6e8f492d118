#include "io/archive.h"

#include <cerrno>
#include <memory>

#include "frame/log.h"
#include "io/archive_entry_stream.h"
#include "io/io_stream.h"

namespace {

// Archives come from outside: a ".." component, with either separator, would reach above the
// directory they are extracted into.
bool leaves_root(const std::string &path) {
  size_t start = 0;
  for (;;) {
    size_t end = path.find_first_of("/\\", start);
    if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
      return true;
    if (end == std::string::npos)
      return false;
    start = end + 1;
  }
}

// Anything but a directory must end in a name of its own: ".", "./", "/" or "bin/." name the
// directory the entry would be written over, which removing the destination would move away
// (the install root itself, or a standard directory).
bool ends_in_a_name(const std::string &path) {
  size_t last = path.find_last_of("/\\");
  const std::string name = last == std::string::npos ? path : path.substr(last + 1);
  return !name.empty() && name != ".";
}

int refuse(const std::string &what, const char *where = "outside the install root") {
  Log(LogLevel::Plain) << "Refusing to extract " << what << " " << where << end_log;
  return archive::kFailed;
}

const char kInPlaceOfADirectory[] = "in place of a directory";

int extract_regular(archive &source, const std::string &destination) {
  const mode_t permissions = source.entry().mode;
  // A new name in a directory that exists, as most names of an install are, is made with one look
  // at it ("x": only when nothing is there); every look at a missing name makes Wine read the
  // whole directory, so the parents are made only when the create did not find them. Anything in
  // the way is removed first, so that a link, a read-only file or a directory there is replaced
  // rather than written through.
  errno = 0;
  std::unique_ptr<io_stream> output = io_stream::open(destination, "wbx", permissions);
  if (!output) {
    const bool in_the_way = errno == EEXIST;
    if (!in_the_way && io_stream::mkpath_p(PATH_TO_FILE, destination, 0755)) {
      Log(LogLevel::Plain) << "Failed to make the path for " << destination << end_log;
      return archive::kTargetBusy;
    }
    if (in_the_way || !(output = io_stream::open(destination, "wbx", permissions))) {
      io_stream::remove(destination);
      output = io_stream::open(destination, "wb", permissions);
    }
  }
  if (!output) {
    Log(LogLevel::Plain) << "Failed to open " << destination << " for writing." << end_log;
    return archive::kTargetBusy;
  }
  archive_entry_stream data(source);
  if (io_stream::copy(&data, output.get()) != 0) {
    Log(LogLevel::Plain) << "Failed to output " << destination << end_log;
    output.reset();
    io_stream::remove(destination);
    return archive::kFailed;
  }
  output->set_mtime(source.entry().mtime);
  return archive::kExtracted;
}

int extract_link(const std::string &destination, const std::string &target, io_stream_link_t type) {
  if (io_stream::mkpath_p(PATH_TO_FILE, destination, 0755)) {
    Log(LogLevel::Plain) << "Failed to make the path for " << destination << end_log;
    return archive::kFailed;
  }
  io_stream::remove(destination);
  if (io_stream::mklink(destination, target, type))
    return archive::kTargetBusy;
  return archive::kExtracted;
}

// keep: the length of the URL prefix, which trailing slashes are never stripped into ("/" alone
// names the root).
int extract_directory(const archive_entry &entry, std::string destination, size_t keep) {
  while (destination.size() > keep + 1 && destination.back() == '/')
    destination.pop_back();
  return io_stream::mkpath_p(PATH_TO_DIR, destination, entry.mode) ? archive::kFailed : archive::kExtracted;
}

} // namespace

int archive::extract_current(archive &source, const std::string &url_prefix, const std::string &path_prefix,
                             const std::string &suffix, const std::string &link_suffix) {
  const archive_entry &entry = source.entry();
  const std::string &name = entry.name;
  if (name.empty())
    return kFailed;
  if (leaves_root(name))
    return refuse(name);
  if (entry.type != ARCHIVE_FILE_DIRECTORY && !ends_in_a_name(name))
    return refuse(name, kInPlaceOfADirectory);
  const std::string destination = url_prefix + path_prefix + name + suffix;
  switch (entry.type) {
  case ARCHIVE_FILE_REGULAR:
    return extract_regular(source, destination);
  case ARCHIVE_FILE_HARDLINK: {
    const std::string &target = entry.link_target;
    if (leaves_root(target))
      return refuse(name + " as a hard link to " + target);
    if (!ends_in_a_name(target))
      return refuse(name + " as a hard link to " + target, "which names a directory");
    return extract_link(destination, url_prefix + path_prefix + target + link_suffix, IO_STREAM_HARDLINK);
  }
  case ARCHIVE_FILE_SYMLINK:
    return extract_link(destination, url_prefix + entry.link_target, IO_STREAM_SYMLINK);
  case ARCHIVE_FILE_DIRECTORY:
    return extract_directory(entry, destination, url_prefix.size());
  default:
    return kFailed;
  }
}
