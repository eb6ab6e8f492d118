/*
 * Keeps files as strings in a map and serves them through the io_stream interface, one provider
 * per prefix. open() hands out streams that read from their own copy but write into the map's
 * string, so the entry must stay in place while a stream is still writing. Links, moves, syncs and
 * made directories are recorded, and switches and limits on the provider make operations fail on
 * demand.
 */
#include "memory_provider.h"

#include <cerrno>
#include <memory>

#include "io/io_stream_memory.h"

namespace {

// Reads a snapshot of one file; writes go straight into the provider's string.
class FileInMemory : public io_stream_memory {
public:
  FileInMemory(const MemoryProvider *owner, const std::string &path, std::string *target, bool failed,
               size_t limit = std::string::npos, size_t readable = std::string::npos)
      : owner_(owner), path_(path), target_(target), failed_(failed), limit_(limit), readable_(readable) {
    // The seek is needed because filling the copy leaves the position at its end.
    if (target_ && !target_->empty()) {
      io_stream_memory::write(target_->data(), target_->size());
      seek(0, IO_SEEK_SET);
    }
  }
  int64_t read(void *buffer, size_t length) override {
    // With a limit of 10, reads of 8 return 8, then 2, then -1, and error() reports 2 from then
    // on.
    if (readable_ == 0 && length > 0) {
      failed_ = true;
      return -1;
    }
    const int64_t got = io_stream_memory::read(buffer, length < readable_ ? length : readable_);
    if (got > 0 && readable_ != std::string::npos)
      readable_ -= static_cast<size_t>(got);
    return got;
  }
  int64_t write(const void *buffer, size_t length) override {
    // Bytes past the limit are dropped while the full length is still returned: with limit 10 and
    // 8 bytes held, writing 5 keeps 2 and returns 5. Data goes on the end whatever the seek
    // position.
    size_t room = limit_ > target_->size() ? limit_ - target_->size() : 0;
    target_->append(static_cast<const char *>(buffer), length < room ? length : room);
    return static_cast<int64_t>(length);
  }
  int error() override { return failed_ ? 2 : 0; }
  int sync() override {
    owner_->synced.push_back(path_);
    return owner_->fail_syncs ? EIO : 0;
  }

private:
  const MemoryProvider *owner_;
  std::string path_;
  std::string *target_;
  bool failed_;
  size_t limit_;
  size_t readable_;
};

} // namespace

int MemoryProvider::exists(const std::string &path) const { return files.count(path) ? 1 : 0; }

int MemoryProvider::remove(const std::string &path) const { return files.erase(path) ? 0 : 1; }

int MemoryProvider::mklink(const std::string &from, const std::string &to, io_stream_link_t type) const {
  links.push_back(from + (type == IO_STREAM_SYMLINK ? "->" : "=") + to);
  if (type == IO_STREAM_HARDLINK) {
    if (!files.count(to))
      return 1;
    // A copy, so later writes to one name do not show under the other.
    files[from] = files[to];
  }
  return 0;
}

std::unique_ptr<io_stream> MemoryProvider::open(const std::string &path, const std::string &mode,
                                                mode_t permissions) const {
  // Failure yields a stream whose error() is nonzero, not a null pointer.
  bool failed = path.rfind("bad", 0) == 0 || (mode[0] == 'r' && !files.count(path)) ||
                (mode.find('x') != std::string::npos && files.count(path));
  if (failed)
    return std::make_unique<FileInMemory>(this, path, nullptr, true);
  if (mode[0] == 'w')
    files[path].clear();
  if (mode[0] != 'r')
    modes[path] = permissions;
  return std::make_unique<FileInMemory>(this, path, &files[path], false, write_limit,
                                        mode[0] == 'r' ? read_limit : std::string::npos);
}

int MemoryProvider::move(const std::string &from, const std::string &to) const {
  // Recorded before any check, so refused attempts are listed too.
  moves.push_back(from + ">" + to);
  if (fail_moves)
    return 1;
  auto found = files.find(from);
  if (found == files.end())
    return 1;
  files[to] = found->second;
  files.erase(from);
  return 0;
}

int MemoryProvider::mkdir_p(path_type_t kind, const std::string &path, mode_t) const {
  made.push_back(std::to_string(kind) + path);
  return 0;
}

void MemoryProvider::clear() {
  files.clear();
  modes.clear();
  links.clear();
  moves.clear();
  made.clear();
  fail_moves = false;
  fail_syncs = false;
  synced.clear();
  write_limit = std::string::npos;
  read_limit = std::string::npos;
}

MemoryProvider &memory_provider(const std::string &prefix) {
  // Static, so returned references stay valid and contents last from one caller to the next until
  // clear().
  static std::map<std::string, std::unique_ptr<MemoryProvider>> providers;
  std::unique_ptr<MemoryProvider> &provider = providers[prefix];
  if (!provider) {
    provider = std::make_unique<MemoryProvider>();
    io_stream::register_provider(*provider, prefix);
  }
  return *provider;
}
