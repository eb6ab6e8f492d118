// One archive entry read whole into memory, so that the thread decoding the archive can read on
// while other threads write the files. The held entry is itself an archive of that one entry,
// current from the start: the ordinary extraction writes it on any thread, and writes it again
// while none of its data has been read (after its target was found busy: a retry, a copy beside
// the target).
#pragma once

#include <memory>
#include <vector>

#include "io/archive.h"

class archive_held_entry : public archive {
public:
  // Reads source's current entry (there must be one), which source then passes over. A read that
  // failed (an archive cut short or damaged) is kept: extracting the held entry fails where
  // extracting it from the archive would have.
  static std::unique_ptr<archive_held_entry> take(archive &source);

  // The data held, for a bound on what waits in memory.
  size_t data_size() const { return data_.size(); }

  // There is no other entry: the held one is let go.
  archive_next next_entry() override;
  const archive_entry &entry() const override { return entry_; }
  // The held data, then the failure the archive's read ended in, if it did.
  int64_t read_data(void *buffer, size_t length) override;

private:
  archive_held_entry() = default;

  archive_entry entry_;
  std::vector<unsigned char> data_;
  size_t position_ = 0;
  bool read_failed_ = false;
};
