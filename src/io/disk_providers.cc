#include "io/disk_providers.h"

#include "io/io_stream.h"
#include "io/io_stream_file.h"
#include "io/io_stream_zelfile.h"

void register_disk_providers() {
  static FileProvider file_provider;
  static ZelFileProvider zelfile_provider;
  static const bool registered = (io_stream::register_provider(zelfile_provider, "zelfile://"),
                                  io_stream::register_provider(file_provider, "file://"), true);
  (void)registered;
}
