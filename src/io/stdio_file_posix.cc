#include "io/stdio_file.h"

#include <stdio.h>
#include <unistd.h>

int64_t stdio_tell(std::FILE *file) { return ftello(file); }

int stdio_seek(std::FILE *file, int64_t offset, int origin) { return fseeko(file, offset, origin); }

bool stdio_force_to_disk(std::FILE *file) { return fsync(fileno(file)) == 0; }
