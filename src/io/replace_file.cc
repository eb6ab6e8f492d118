#include "io/replace_file.h"

#include <cerrno>
#include <memory>

#include "io/io_stream.h"
#include "io/io_stream_memory.h"

namespace {

int error_number() { return errno ? errno : 1; }

} // namespace

int replace_file_from(io_stream &source, const std::string &url) {
  const std::string beside = url + ".tmp";
  errno = 0;
  std::unique_ptr<io_stream> file = io_stream::open(beside, "wb", 0);
  if (!file)
    return error_number();
  int failed = 0;
  if (io_stream::copy(&source, file.get()) != 0 || source.error() || file->error())
    failed = file->error() ? file->error() : error_number();
  if (!failed)
    failed = file->sync();
  file.reset();
  if (!failed && io_stream::move(beside, url) != 0)
    failed = error_number();
  if (failed)
    io_stream::remove(beside);
  return failed;
}

int replace_file_with_text(const std::string &text, const std::string &url) {
  io_stream_memory memory;
  if (memory.write(text.data(), text.size()) != static_cast<int64_t>(text.size()) || memory.seek(0, IO_SEEK_SET) != 0)
    return 1;
  return replace_file_from(memory, url);
}
