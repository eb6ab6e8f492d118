// bench-libraries: net
// Downloads a URL into a file the way the package download does (URL retrieval through the
// program's own HTTP or FTP transport, a direct connection) and prints the seconds from the start
// of the retrieval to its end and the size of the file:
//
//   bench_download URL FILE   (FILE a native path)
//
// Prints "seconds S bytes N", or "failed". Only the Windows build has the transports; the
// benchmark runs it under Wine.
#include <chrono>
#include <cstdio>
#include <string>

#include "frame/log.h"
#include "io/filename.h"
#include "net/geturl.h"
#include "net/netio.h"

namespace {

LogFile bench_log;

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_download URL FILE\n");
    return 2;
  }
  LogSingleton::SetInstance(bench_log);
  net_method = kNetMethodDirect;
  const auto start = std::chrono::steady_clock::now();
  const int result = get_url_to_file(argv[1], argv[2], 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 0) {
    std::printf("failed\n");
    return 1;
  }
  std::printf("seconds %.4f bytes %zu\n", seconds, size_of_url(std::string("file://") + argv[2]));
  return 0;
}
