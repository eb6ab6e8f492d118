#include "io/stream_file_sink.h"

#include <memory>

#include "frame/file_sink.h"
#include "io/io_stream.h"

namespace {

class StreamFileSink : public FileSink {
public:
  bool read_file(const std::string &url, std::string &text) override {
    std::unique_ptr<io_stream> in = io_stream::open(url, "rt", 0);
    if (!in)
      return false;
    text.clear();
    char buffer[4096];
    int64_t got;
    // Read to the end rather than trusting the size: text mode may shorten the content.
    while ((got = in->read(buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<size_t>(got));
    return true;
  }

  void make_parent_directories(const std::string &url) override { io_stream::mkpath_p(PATH_TO_FILE, url, 0755); }

  bool write_file(const std::string &url, const std::string &text, bool append) override {
    std::unique_ptr<io_stream> out = io_stream::open(url, append ? "at" : "wt", 0644);
    if (!out)
      return false;
    out->write(text.data(), text.size());
    return true;
  }
};

} // namespace

FileSink &stream_file_sink() {
  static StreamFileSink sink;
  return sink;
}
