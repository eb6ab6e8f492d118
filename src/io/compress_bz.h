// bzip2 reading; streams written back to back read as one.
#pragma once

#include <bzlib.h>

#include "io/compress.h"

class compress_bz : public compress {
public:
  explicit compress_bz(std::unique_ptr<io_stream> parent);
  ~compress_bz() override;


private:
  static const size_t kInputSize = 4096;

  int64_t read_more(void *buffer, size_t length) override;
  bool start_decompressor();
  // Refills the input; false when the parent failed (the error number is set).
  bool fill_input();

  bz_stream stream_{};
  bool initialised_ = false;
  bool end_of_stream_ = false;
  bool end_of_input_ = false;
  char input_[kInputSize];
};
