// What the generated scanner and parser share during one parse of a catalogue.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

class io_stream;
class IniDBBuilder;
class IniParseFeedback;
struct CatalogueReport;

class CatalogueParseContext {
public:
  CatalogueParseContext(io_stream &stream, IniDBBuilder &builder, IniParseFeedback &feedback, CatalogueReport &report,
                        const std::function<bool(size_t)> &memory_gate);

  // The scanner's input: fills buffer from the stream in pieces of at most 8192 bytes, reporting
  // progress after each, up to capacity or the end; 0 at the end. A failed read ends the input
  // after the bytes read before it, and is reported when the scanner reaches that end.
  size_t fill(char *buffer, size_t capacity);
  // One error line, naming the line of the last token read.
  void report_error(const std::string &message);

  // A place for a token's value. The parser holds only a handful of values at once (a rule uses
  // at most three, plus the look-ahead), so a small ring that is reused keeps them apart without
  // allocating per token.
  std::string &next_value() { return values_[next_value_++ % values_.size()]; }

  // Whether the scanner may have size more bytes for its buffers (see parse_catalogue).
  bool may_allocate(size_t size) const { return !memory_gate_ || memory_gate_(size); }

  IniDBBuilder &builder;
  // Lines are counted from 1 by the "\n" consumed; token_line is where the last token began.
  int line = 1;
  int token_line = 1;
  void *scanner = nullptr;

private:
  io_stream &stream_;
  IniParseFeedback &feedback_;
  CatalogueReport &report_;
  const std::function<bool(size_t)> &memory_gate_;
  bool input_ended_ = false;
  bool read_failed_ = false;
  std::array<std::string, 32> values_;
  size_t next_value_ = 0;
};
