// bench-libraries: net
// Downloads a URL into a file the way the package download does (URL retrieval through the
// program's own HTTP or FTP transport, a direct connection) and prints the seconds from the start
// of the retrieval to its end and the size of the file:
//
//   bench_download URL FILE               (FILE a native path)
//   bench_download --continue SIZE URL FILE
//
// With --continue, FILE holds the beginning of the file of SIZE bytes (as a download killed in
// the middle leaves it) and only the rest is fetched, as the package download continues a ".tmp".
// Prints "seconds S bytes N", or "failed". Only the Windows build has the transports; the
// benchmark runs it under Wine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/log.h"
#include "io/disk_providers.h"
#include "io/filename.h"
#include "net/geturl.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"

namespace {

LogFile bench_log;

} // namespace

int main(int argc, char **argv) {
  register_disk_providers();
  const bool continuing = argc == 5 && std::string(argv[1]) == "--continue";
  if (argc != 3 && !continuing) {
    std::fprintf(stderr, "usage: bench_download [--continue SIZE] URL FILE\n");
    return 2;
  }
  const std::string url = argv[argc - 2], file = argv[argc - 1];
  LogSingleton::SetInstance(bench_log);
  const ConnectionSettings connection{kNetMethodDirect};
  RetrievalDisplay display(nullptr);
  const auto start = std::chrono::steady_clock::now();
  bool resumed = false;
  const int result = continuing ? continue_url_to_file(url, file, std::atoll(argv[2]), resumed, connection, display)
                                : get_url_to_file(url, file, 0, connection, display);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 0 || continuing != resumed) {
    std::printf("failed\n");
    return 1;
  }
  std::printf("seconds %.4f bytes %zu\n", seconds, size_of_url("file://" + file));
  return 0;
}
