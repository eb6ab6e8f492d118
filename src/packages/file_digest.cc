#include "packages/file_digest.h"

#include "io/io_stream.h"
#include "packages/md5sum.h"

bool md5_of_stream(io_stream &stream, MD5Sum &digest,
                   const std::function<void(int64_t position, int64_t size)> &progress) {
  digest.begin();
  const int64_t size = static_cast<int64_t>(stream.get_size());
  unsigned char buffer[16384];
  int64_t count;
  while ((count = stream.read(buffer, sizeof buffer)) > 0) {
    digest.append(buffer, static_cast<size_t>(count));
    if (progress)
      progress(stream.tell(), size);
  }
  if (count < 0)
    return false;
  digest.finish();
  return true;
}
