#include "io/stdio_file.h"

#include <windows.h>

#include <io.h>

int64_t stdio_tell(std::FILE *file) { return _ftelli64(file); }

int stdio_seek(std::FILE *file, int64_t offset, int origin) { return _fseeki64(file, offset, origin); }

bool stdio_force_to_disk(std::FILE *file) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return FlushFileBuffers(handle) != 0;
}
