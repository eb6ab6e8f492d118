// The catalogue reader: scans and parses a catalogue text ("setup.ini") and drives a builder with
// one call per element.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class io_stream;
class IniDBBuilder;
class IniParseFeedback;

// What one parse reported. The caller names the catalogue (its URL or path) before the parse;
// the parse resets the count and the text.
struct CatalogueReport {
  std::string name;
  int error_count = 0;
  // One line per message: name + " line " + N + ": " + message, joined with "\n".
  std::string error_text;
};

// Reads stream to its end in pieces of at most 8192 bytes, calling feedback.progress after each.
// 0 when the text was accepted, non-zero when parsing stopped. A text can be accepted and still
// have reported errors (recovered lines): check report.error_count as well. When the scanner gets
// no memory for its buffers it throws ScannerFatalError (scanner_fatal_error.h); memory_gate, when
// given, is asked before each of its requests and refuses it by answering false (tests).
int parse_catalogue(io_stream &stream, IniDBBuilder &builder, IniParseFeedback &feedback, CatalogueReport &report,
                    const std::function<bool(size_t)> &memory_gate = nullptr);
