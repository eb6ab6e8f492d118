#include "frame/file_sink.h"

#include <stdexcept>

namespace {
FileSink *current_sink = nullptr;
} // namespace

void set_file_sink(FileSink &sink) { current_sink = &sink; }

FileSink &file_sink() {
  if (!current_sink)
    throw std::logic_error("No file sink is set");
  return *current_sink;
}
