#include "io/platform_providers.h"

#include "io/io_stream_file.h"
#include "io/io_stream_zelfile.h"

std::vector<std::pair<std::string, IOStreamProvider *>> platform_providers() {
  static FileProvider file_provider;
  static ZelFileProvider zelfile_provider;
  return {{"zelfile://", &zelfile_provider}, {"file://", &file_provider}};
}
