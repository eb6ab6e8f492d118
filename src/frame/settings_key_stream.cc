#include "frame/settings_key_stream.h"

#include "frame/settings.h"

io_stream_key::~io_stream_key() {
  if (!text_.empty() && text_.back() == '\n')
    text_.pop_back();
  store_.set(name_, text_);
}
