#include "net/geturl.h"

#include <cerrno>
#include <cstring>

#include "frame/cancellation.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "io/filename.h"
#include "io/io_stream.h"
#include "io/io_stream_memory.h"
#include "io/url_user_info.h"
#include "transports/netio.h"
#include "net/retrieval_display.h"
#include "transports/transfer_failure.h"
#include "packages/install_source.h"

namespace {

const size_t kMemoryReadSize = 2048;
// Large pieces: every read and write is a call into the system, and under Wine each is dear.
const size_t kFileReadSize = size_t(256) << 10;

// One retrieval on the display, from its start to its end.
class ShownRetrieval {
public:
  ShownRetrieval(RetrievalDisplay &display, const std::string &url, int64_t expected, bool into_file)
      : display_(display), into_file_(into_file) {
    shown_.url = url;
    shown_.expected = expected;
    display_.begin(shown_);
  }
  ~ShownRetrieval() { display_.end(shown_, into_file_); }
  ShownRetrieval(const ShownRetrieval &) = delete;
  ShownRetrieval &operator=(const ShownRetrieval &) = delete;

  // The transport announced its size.
  void announced(int64_t size) {
    if (size > 0)
      display_.expect(shown_, size);
  }
  void received(int64_t bytes) { display_.progress(shown_, bytes); }

private:
  RetrievalDisplay &display_;
  RetrievalDisplay::Shown shown_;
  const bool into_file_;
};

// Reads the whole content into memory; false on any failure, each logged.
bool read_to_stream(const std::string &url, io_stream &memory, size_t maximum, const ConnectionSettings &connection,
                    RetrievalDisplay &display) {
  Log(LogLevel::Detail) << "getUrlToStream " << url_for_log(url) << end_log;
  if (cancel_requested())
    return false;
  clear_transfer_failure();
  display.set_quiet(install_source == local_install);
  const std::unique_lock<std::mutex> turn = NetIO::take_turn(url, connection);
  ShownRetrieval shown(display, url, 0, false);
  std::unique_ptr<NetIO> transport = NetIO::open(url, connection);
  if (!transport) {
    Log(LogLevel::Detail) << "getUrlToStream failed!" << end_log;
    return false;
  }
  shown.announced(transport->file_size);
  shown.received(0);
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
    shown.received(total);
  }
}

} // namespace

std::unique_ptr<io_stream> get_url_to_membuf(const std::string &url, size_t maximum, const ConnectionSettings &connection,
                                             RetrievalDisplay &display) {
  Log(LogLevel::Detail) << "get_url_to_membuf " << url_for_log(url) << end_log;
  std::unique_ptr<io_stream> memory(new io_stream_memory());
  if (!read_to_stream(url, *memory, maximum, connection, display)) {
    Log(LogLevel::Detail) << "get_url_to_membuf failed!" << end_log;
    return nullptr;
  }
  if (memory->seek(0, IO_SEEK_SET) != 0) {
    Log(LogLevel::Detail) << "get_url_to_membuf(): seek (0) failed for membuf!" << end_log;
    return nullptr;
  }
  return memory;
}

std::string get_url_to_string(const std::string &url, size_t maximum, const ConnectionSettings &connection,
                              RetrievalDisplay &display) {
  std::unique_ptr<io_stream> memory = get_url_to_membuf(url, maximum, connection, display);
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

namespace {

// The bytes of a partial file at path to keep: none when there is none, or when it is longer
// than the whole file can be (it is deleted then).
int64_t partial_to_keep(const std::string &file_url, const std::string &path, int64_t expected_size) {
  if (!io_stream::exists(file_url))
    return 0;
  const int64_t size = static_cast<int64_t>(size_of_url(file_url));
  if (expected_size > 0 && size > expected_size) {
    Log(LogLevel::Plain) << "Deleting " << path << ": it holds " << size << " bytes, more than the " << expected_size
                         << " of the whole file" << end_log;
    io_stream::remove(file_url);
    return 0;
  }
  return size;
}

// A failed transfer keeps what arrived only when it is to be continued and only the transfer
// broke off (a timeout, a closed connection); what it wrote is the file's beginning.
int retrieve_into_file(const std::string &url, const std::string &path, int64_t expected_size, bool continuing,
                       bool &resumed, const ConnectionSettings &connection, RetrievalDisplay &display) {
  Log(LogLevel::Detail) << "get_url_to_file " << url_for_log(url) << " " << path << end_log;
  resumed = false;
  const std::unique_lock<std::mutex> turn = NetIO::take_turn(url, connection);
  if (cancel_requested())
    return 1;
  clear_transfer_failure();
  display.show_disk_use();
  const std::string file_url = "file://" + path;
  int64_t total = 0;
  const char *failure = nullptr;
  bool keep = false;
  {
    ShownRetrieval shown(display, url, expected_size, true);
    int64_t kept = 0;
    if (continuing)
      kept = partial_to_keep(file_url, path, expected_size);
    else if (io_stream::exists(file_url))
      io_stream::remove(file_url);
    // A run killed after the last byte and before the rename: the caller checks it whole.
    if (kept > 0 && kept == expected_size) {
      Log(LogLevel::Plain) << "Taking " << path << " as it is: it holds the whole file's " << kept << " bytes"
                           << end_log;
      resumed = true;
      shown.received(kept);
      return 0;
    }
    std::unique_ptr<NetIO> transport = NetIO::open(url, connection, kept);
    // A server that refuses the range (416, a range other than the one asked for, REST refused
    // past recovery) may still send the whole file; the part stays until the whole one comes.
    if (!transport && kept > 0 && !cancel_requested()) {
      Log(LogLevel::Plain) << path << " could not be continued from " << url_for_log(url)
                           << "; asking for the whole file" << end_log;
      transport = NetIO::open(url, connection, 0);
    }
    if (!transport) {
      Log(LogLevel::Detail) << "get_url_to_file failed!" << end_log;
      return 1;
    }
    if (kept > 0 && transport->offset != kept) {
      Log(LogLevel::Plain) << url_for_log(url) << " sends the whole file; " << path << " starts again from zero"
                           << end_log;
      kept = 0;
    } else if (kept > 0) {
      Log(LogLevel::Plain) << "Continuing " << path << " from byte " << kept << end_log;
      resumed = true;
    }
    std::unique_ptr<io_stream> file = io_stream::open(file_url, kept > 0 ? "ab" : "wb", 0644);
    if (!file) {
      const std::string why = errno ? std::strerror(errno) : "(unknown error)";
      fatal_box(msg::cannot_write, path.c_str(), why.c_str());
      return kRetrievalEndsRun;
    }
    shown.announced(transport->file_size);
    shown.received(kept);
    std::unique_ptr<char[]> buffer(new char[kFileReadSize]);
    for (;;) {
      const int64_t got = transport->read(buffer.get(), kFileReadSize);
      if (got == 0)
        break;
      if (got < 0) {
        failure = "a read failed";
        keep = continuing;
        break;
      }
      // A confirmed Cancel stops the transfer between two blocks; the partial file goes.
      if (cancel_requested()) {
        failure = "cancelled";
        break;
      }
      total += got;
      if (expected_size > 0 && kept + total > expected_size) {
        failure = "more arrived than expected";
        break;
      }
      if (file->write(buffer.get(), static_cast<size_t>(got)) != got) {
        failure = "the file could not be written";
        break;
      }
      shown.received(kept + total);
    }
    shown.received(kept + total);
    // On disk before anyone renames it into place, or continues it.
    if ((!failure || keep) && file->sync() != 0) {
      failure = "the file could not be flushed";
      keep = false;
    }
  }
  display.show_disk_use();
  if (failure) {
    TransferFailure() << "Retrieving " << url_for_log(url) << " into " << path << " stopped: " << failure;
    if (!keep)
      io_stream::remove(file_url);
    return 1;
  }
  return 0;
}

} // namespace

int get_url_to_file(const std::string &url, const std::string &path, int64_t expected_size, const ConnectionSettings &connection,
                    RetrievalDisplay &display) {
  bool resumed = false;
  return retrieve_into_file(url, path, expected_size, false, resumed, connection, display);
}

int continue_url_to_file(const std::string &url, const std::string &path, int64_t expected_size, bool &resumed,
                         const ConnectionSettings &connection, RetrievalDisplay &display) {
  return retrieve_into_file(url, path, expected_size, true, resumed, connection, display);
}
