#include "catalogue/catalogue_reader.h"

#include <algorithm>
#include <memory>

#include "catalogue/catalogue_parse_context.h"
#include "catalogue/ini_parse_feedback.h"
#include "io/io_stream.h"

// Generated from catalogue_scanner.l and catalogue_grammar.y.
void *catalogue_scanner_create(CatalogueParseContext &context);
void catalogue_scanner_destroy(void *scanner);
int catalogue_run_parser(CatalogueParseContext &context);

namespace {

const size_t kPieceSize = 8192;

} // namespace

CatalogueParseContext::CatalogueParseContext(io_stream &stream, IniDBBuilder &builder, IniParseFeedback &feedback,
                                             CatalogueReport &report, const std::function<bool(size_t)> &memory_gate)
    : builder(builder), stream_(stream), feedback_(feedback), report_(report), memory_gate_(memory_gate) {}

size_t CatalogueParseContext::fill(char *buffer, size_t capacity) {
  size_t filled = 0;
  while (filled < capacity && !input_ended_) {
    int64_t got = stream_.read(buffer + filled, std::min(capacity - filled, kPieceSize));
    if (got <= 0) {
      input_ended_ = true;
      read_failed_ = got < 0;
      break;
    }
    filled += static_cast<size_t>(got);
    feedback_.progress(static_cast<uint32_t>(stream_.tell()), static_cast<uint32_t>(stream_.get_size()));
  }
  if (filled == 0 && read_failed_) {
    // Parsing what came so far as if it were the whole catalogue would accept a truncated one.
    report_error("error reading the catalogue");
    read_failed_ = false;
  }
  return filled;
}

void CatalogueParseContext::report_error(const std::string &message) {
  if (report_.error_count++ > 0)
    report_.error_text += '\n';
  report_.error_text += report_.name + " line " + std::to_string(token_line) + ": " + message;
}

int parse_catalogue(io_stream &stream, IniDBBuilder &builder, IniParseFeedback &feedback, CatalogueReport &report,
                    const std::function<bool(size_t)> &memory_gate) {
  report.error_count = 0;
  report.error_text.clear();
  CatalogueParseContext context(stream, builder, feedback, report, memory_gate);
  context.scanner = catalogue_scanner_create(context);
  if (!context.scanner) {
    context.report_error("memory exhausted");
    return 2;
  }
  // Destroyed also when the scanner throws its fatal error.
  const std::unique_ptr<void, void (*)(void *)> scanner(context.scanner, catalogue_scanner_destroy);
  return catalogue_run_parser(context);
}
