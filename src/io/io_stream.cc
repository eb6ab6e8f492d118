#include "io/io_stream.h"

#include <map>
#include <stdexcept>

#include "frame/log.h"
#include "frame/text.h"

namespace {

typedef std::map<std::string, IOStreamProvider *, casecompare_lt_op> ProviderMap;

// Created on first registration; providers register from static constructors.
ProviderMap *&providers() {
  static ProviderMap *map = nullptr;
  return map;
}

const size_t kCopyBuffer = 16384;

// The copy is made beside the destination and renamed over it only when complete, so a failed
// move leaves an existing destination exactly as it was.
int copy_across(const std::string &from, const std::string &to) {
  std::unique_ptr<io_stream> source = io_stream::open(from, "rb", 0644);
  if (!source) {
    Log(LogLevel::Plain) << "Failed copy of " << from << " to " << to << end_log;
    return 1;
  }
  const std::string beside = to + ".moving";
  std::unique_ptr<io_stream> destination = io_stream::open(beside, "wb", 0644);
  bool copied = destination && io_stream::copy(source.get(), destination.get()) == 0;
  destination.reset();
  source.reset();
  if (copied && io_stream::move(beside, to) == 0) {
    io_stream::remove(from);
    return 0;
  }
  Log(LogLevel::Plain) << "Failed copy of " << from << " to " << to << end_log;
  io_stream::remove(beside);
  return 1;
}

const IOStreamProvider &find_provider(const std::string &url, std::string &path) {
  if (providers())
    for (const auto &entry : *providers())
      if (casecompare(url, entry.first, entry.first.size()) == 0) {
        path = url.substr(entry.first.size());
        return *entry.second;
      }
  throw std::invalid_argument("URL Scheme for '" + url + "' not registered!");
}

} // namespace

void io_stream::register_provider(IOStreamProvider &provider, const std::string &prefix) {
  if (!providers())
    providers() = new ProviderMap;
  if (providers()->count(prefix))
    throw std::invalid_argument("urlPrefix already registered!");
  provider.prefix_ = prefix;
  (*providers())[prefix] = &provider;
}

std::unique_ptr<io_stream> io_stream::open(const std::string &url, const std::string &mode, mode_t permissions) {
  std::string path;
  const IOStreamProvider &provider = find_provider(url, path);
  std::unique_ptr<io_stream> stream = provider.open(path, mode, permissions);
  if (!stream || stream->error())
    return nullptr;
  return stream;
}

int io_stream::exists(const std::string &url) {
  std::string path;
  return find_provider(url, path).exists(path);
}

int io_stream::remove(const std::string &url) {
  std::string path;
  return find_provider(url, path).remove(path);
}

int io_stream::mkpath_p(path_type_t kind, const std::string &url, mode_t permissions) {
  std::string path;
  return find_provider(url, path).mkdir_p(kind, path, permissions);
}

int io_stream::mklink(const std::string &from, const std::string &to, io_stream_link_t type) {
  Log(LogLevel::Detail) << "io_stream::mklink (" << from << "->" << to << ")" << end_log;
  std::string from_path, to_path;
  const IOStreamProvider &from_provider = find_provider(from, from_path);
  const IOStreamProvider &to_provider = find_provider(to, to_path);
  if (&from_provider != &to_provider)
    throw std::invalid_argument("Attempt to link across url providers.");
  return from_provider.mklink(from_path, to_path, type);
}

int io_stream::move(const std::string &from, const std::string &to) {
  std::string from_path, to_path;
  const IOStreamProvider &from_provider = find_provider(from, from_path);
  const IOStreamProvider &to_provider = find_provider(to, to_path);
  if (&from_provider == &to_provider)
    return from_provider.move(from_path, to_path);
  return copy_across(from, to);
}

int64_t io_stream::copy(io_stream *source, io_stream *destination) {
  if (!source || !destination)
    return -1;
  std::unique_ptr<char[]> buffer(new char[kCopyBuffer]);
  for (;;) {
    int64_t got = source->read(buffer.get(), kCopyBuffer);
    if (got == 0)
      return 0;
    if (got < 0)
      return -1;
    int64_t put = destination->write(buffer.get(), static_cast<size_t>(got));
    if (put < got) {
      Log(LogLevel::Plain) << "io_stream::copy failed to write " << got << " bytes" << end_log;
      return put > 0 ? put : -1;
    }
  }
}

char *io_stream::gets(char *buffer, size_t capacity) {
  if (capacity == 0)
    return nullptr;
  size_t count = 0;
  while (count + 1 < capacity) {
    char c;
    if (read(&c, 1) != 1)
      break;
    if (c == '\n') {
      if (count > 0 && buffer[count - 1] == '\r')
        --count;
      buffer[count] = '\0';
      return error() ? nullptr : buffer;
    }
    buffer[count++] = c;
  }
  buffer[count] = '\0';
  if (count == 0 || error())
    return nullptr;
  return buffer;
}
