// Turning a URL into bytes through the transport NetIO::open chooses: into memory, a string or a
// file, showing the file, its source, a percentage, the amount and the rate on the progress page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class io_stream;
struct ConnectionSettings;
class RetrievalDisplay;

// The most a retrieval into memory takes; more is a failure, not a cut.
const size_t kCatalogueLimit = size_t(64) << 20;
const size_t kSignatureLimit = size_t(64) << 10;
const size_t kPublicKeyLimit = size_t(1) << 20;
const size_t kMirrorListLimit = size_t(4) << 20;

// Every retrieval shows its progress on the display it is given (retrieval_display.h).

// The whole content in a memory stream positioned at its start; nullptr when the URL could not be
// opened, a read failed or the content is larger than maximum.
std::unique_ptr<io_stream> get_url_to_membuf(const std::string &url, size_t maximum, const ConnectionSettings &connection,
                                             RetrievalDisplay &display);
// The content up to its first zero byte; empty when nothing could be retrieved.
std::string get_url_to_string(const std::string &url, size_t maximum, const ConnectionSettings &connection,
                              RetrievalDisplay &display);
// A retrieval into a file that the run cannot go on after: the file could not be created at all.
// Its fatal box has been shown; whoever runs the step ends the run.
const int kRetrievalEndsRun = 2;

// Writes the content to the native path: 0 on success; 1 when the URL could not be opened, a read
// or a write failed, more than expected_size arrived (when it is above 0) or Cancel was
// confirmed; the partial file is then deleted; kRetrievalEndsRun when the file cannot be created.
// A cancelled run retrieves nothing, into memory or a file.
int get_url_to_file(const std::string &url, const std::string &path, int64_t expected_size, const ConnectionSettings &connection,
                    RetrievalDisplay &display);
// The same, but a partial file already at path (the ".tmp" of a run that was killed or stalled)
// is continued: its bytes stay and only the rest is asked for (HTTP Range, FTP REST); a server
// that sends the whole file instead starts it again from zero. A file longer than expected_size
// is deleted first; one of exactly that size is taken as it is. A transfer that breaks off keeps
// what arrived, for the next attempt to continue. resumed: whether kept bytes are in the result,
// which the caller must then check whole.
int continue_url_to_file(const std::string &url, const std::string &path, int64_t expected_size, bool &resumed,
                         const ConnectionSettings &connection, RetrievalDisplay &display);
