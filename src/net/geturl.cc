#include "net/geturl.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "frame/cancellation.h"
#include "io/disk_use.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/progress.h"
#include "io/io_stream.h"
#include "io/io_stream_memory.h"
#include "io/mount.h"
#include "io/url_user_info.h"
#include "net/netio.h"
#include "net/transfer_failure.h"
#include "net/transfer_progress.h"
#include "packages/install_source.h"

int64_t download_total_bytes = 0;
int64_t download_done_bytes = 0;

namespace {

const size_t kMemoryReadSize = 2048;
// Large pieces: every read and write is a call into the system, and under Wine each is dear.
const size_t kFileReadSize = size_t(256) << 10;
// The progress line is written at most this often.
const uint32_t kDisplayInterval = 200;

Progress *display = nullptr;

// What the display of the current retrieval shows.
struct DisplayState {
  int64_t expected = 0;
  uint32_t start = 0;
  uint32_t last = 0;
  bool quiet = false;
} shown;

uint32_t now_ms() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void start_display(const std::string &url, int64_t expected) {
  if (shown.quiet || !display)
    return;
  shown.expected = expected;
  const size_t slash = url.rfind('/');
  const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  const std::string source = slash == std::string::npos ? std::string() : url_for_log(url.substr(0, slash));
  display->set_action_text("Downloading...");
  display->set_package_text(name + " from " + source);
  display->set_file_text("Connecting...");
  display->set_package_bar(0, 100);
  shown.start = now_ms();
}

void show_progress(int64_t bytes) {
  if (shown.quiet || !display)
    return;
  const uint32_t now = now_ms();
  if (now == shown.start || now - shown.last < kDisplayInterval)
    return;
  shown.last = now;
  if (shown.expected > 0) {
    display->set_package_bar(bytes, shown.expected);
    if (download_total_bytes > 0)
      display->set_total_bar(download_done_bytes + bytes, download_total_bytes);
  }
  display->set_file_text(transfer_progress_text(bytes, shown.expected, now - shown.start));
}

void show_disk_use() {
  if (display && download_total_bytes > 0)
    display->set_disk_bar(static_cast<uint32_t>(disk_use_percent(get_root_dir())), 100);
}

// Reads the whole content into memory; false on any failure, each logged.
bool read_to_stream(const std::string &url, io_stream &memory, size_t maximum) {
  Log(LogLevel::Detail) << "getUrlToStream " << url_for_log(url) << end_log;
  if (cancel_requested())
    return false;
  clear_transfer_failure();
  shown.quiet = install_source == local_install;
  start_display(url, 0);
  std::unique_ptr<NetIO> transport = NetIO::open(url);
  if (!transport) {
    Log(LogLevel::Detail) << "getUrlToStream failed!" << end_log;
    return false;
  }
  if (transport->file_size > 0)
    shown.expected = transport->file_size;
  show_progress(0);
  char buffer[kMemoryReadSize];
  int64_t total = 0;
  for (;;) {
    const int64_t got = transport->read(buffer, sizeof buffer);
    if (got == 0)
      return true;
    if (got < 0) {
      TransferFailure() << "Read error while retrieving " << url_for_log(url);
      return false;
    }
    // A confirmed Cancel stops the transfer between two blocks.
    if (cancel_requested()) {
      Log(LogLevel::Plain) << "Retrieving " << url_for_log(url) << " stopped: cancelled" << end_log;
      return false;
    }
    total += got;
    if (static_cast<uint64_t>(total) > maximum) {
      TransferFailure() << url_for_log(url) << " is larger than " << maximum << " bytes; not taken";
      return false;
    }
    if (memory.write(buffer, static_cast<size_t>(got)) != got) {
      TransferFailure() << "Out of memory while retrieving " << url_for_log(url);
      return false;
    }
    show_progress(total);
  }
}

} // namespace

void set_retrieval_progress(Progress *progress) { display = progress; }

std::unique_ptr<io_stream> get_url_to_membuf(const std::string &url, HWND, size_t maximum) {
  Log(LogLevel::Detail) << "get_url_to_membuf " << url_for_log(url) << end_log;
  std::unique_ptr<io_stream> memory(new io_stream_memory());
  if (!read_to_stream(url, *memory, maximum)) {
    Log(LogLevel::Detail) << "get_url_to_membuf failed!" << end_log;
    return nullptr;
  }
  if (memory->seek(0, IO_SEEK_SET) != 0) {
    Log(LogLevel::Detail) << "get_url_to_membuf(): seek (0) failed for membuf!" << end_log;
    return nullptr;
  }
  return memory;
}

std::string get_url_to_string(const std::string &url, HWND owner, size_t maximum) {
  std::unique_ptr<io_stream> memory = get_url_to_membuf(url, owner, maximum);
  if (!memory)
    return std::string();
  const size_t size = memory->get_size();
  if (size == 0) {
    Log(LogLevel::Detail) << "get_url_to_string(): couldn't retrieve buffer size, or zero length buffer" << end_log;
    return std::string();
  }
  std::string text(size, '\0');
  const int64_t got = memory->read(&text[0], size);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text.substr(0, text.find('\0'));
}

int get_url_to_file(const std::string &url, const std::string &path, int64_t expected_size, HWND owner) {
  Log(LogLevel::Detail) << "get_url_to_file " << url_for_log(url) << " " << path << end_log;
  if (cancel_requested())
    return 1;
  clear_transfer_failure();
  show_disk_use();
  start_display(url, expected_size);
  const std::string file_url = "file://" + path;
  if (io_stream::exists(file_url))
    io_stream::remove(file_url);
  std::unique_ptr<NetIO> transport = NetIO::open(url);
  if (!transport) {
    Log(LogLevel::Detail) << "get_url_to_file failed!" << end_log;
    return 1;
  }
  std::unique_ptr<io_stream> file = io_stream::open(file_url, "wb", 0644);
  if (!file) {
    const std::string why = errno ? std::strerror(errno) : "(unknown error)";
    fatal(owner, msg::cannot_write, path.c_str(), why.c_str());
  }
  if (transport->file_size > 0)
    shown.expected = transport->file_size;
  show_progress(0);
  std::unique_ptr<char[]> buffer(new char[kFileReadSize]);
  int64_t total = 0;
  const char *failure = nullptr;
  for (;;) {
    const int64_t got = transport->read(buffer.get(), kFileReadSize);
    if (got == 0)
      break;
    if (got < 0) {
      failure = "a read failed";
      break;
    }
    // A confirmed Cancel stops the transfer between two blocks; the partial file goes.
    if (cancel_requested()) {
      failure = "cancelled";
      break;
    }
    total += got;
    if (expected_size > 0 && total > expected_size) {
      failure = "more arrived than expected";
      break;
    }
    if (file->write(buffer.get(), static_cast<size_t>(got)) != got) {
      failure = "the file could not be written";
      break;
    }
    show_progress(total);
  }
  download_done_bytes += total;
  // On disk before anyone renames it into place.
  if (!failure && file->sync() != 0)
    failure = "the file could not be flushed";
  file.reset();
  transport.reset();
  show_disk_use();
  if (failure) {
    TransferFailure() << "Retrieving " << url_for_log(url) << " into " << path << " stopped: " << failure;
    io_stream::remove(file_url);
    return 1;
  }
  return 0;
}
