// bench-libraries: io frame
// The least that installing archives can cost under Wine: decodes each archive with the program's
// own decompressor and tar reader and writes its files with nothing but CreateDirectoryW,
// CreateFileW, WriteFile and CloseHandle: no file lists, no database, no digests, no attributes,
// times or checks. The whole-run benchmark sets the program's install beside it.
//
//   bench_wine_floor ROOT LIST   (ROOT a native Windows path; LIST a file of archive paths, one a
//                                 line)
//
// Names are placed as the root's mount table places them ("usr/bin/" in "bin\", "usr/lib/" in
// "lib\"), so that the tree can be compared with an install root. Prints "files N bytes B".
#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/utf8.h"
#include "io/archive_tar.h"
#include "io/compress.h"
#include "stdio_read_stream.h"

namespace {

std::wstring target_of(const std::wstring &root, std::string name) {
  for (const char *alias : {"usr/bin/", "usr/lib/"})
    if (name.compare(0, 8, alias) == 0)
      name.erase(0, 4);
  for (char &c : name)
    if (c == '/')
      c = '\\';
  std::wstring wide;
  utf8_to_wide(name, wide);
  return root + L"\\" + wide;
}

bool write_entry(archive &tar, const std::wstring &path, std::vector<char> &buffer, uint64_t &bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  bool written = true;
  for (int64_t got; written && (got = tar.read_data(buffer.data(), buffer.size())) != 0;) {
    DWORD put = 0;
    written = got > 0 && WriteFile(file, buffer.data(), static_cast<DWORD>(got), &put, nullptr) && put == got;
    bytes += static_cast<uint64_t>(got);
  }
  return CloseHandle(file) && written;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_wine_floor ROOT LIST\n");
    return 2;
  }
  std::wstring root;
  utf8_to_wide(argv[1], root);
  std::ifstream list(argv[2]);
  std::vector<char> buffer(1 << 16);
  uint64_t files = 0, bytes = 0;
  for (std::string path; std::getline(list, path);) {
    std::unique_ptr<io_stream> stream = std::make_unique<stdio_read_stream>(path);
    if (std::unique_ptr<compress> decompressed = compress::decompress(stream))
      stream = std::move(decompressed);
    std::unique_ptr<archive_tar> tar = archive_tar::open_archive(stream);
    if (!tar) {
      std::fprintf(stderr, "%s: not a tar archive\n", path.c_str());
      return 1;
    }
    while (tar->next_entry() == archive_next::entry) {
      const archive_entry &entry = tar->entry();
      const std::wstring target = target_of(root, entry.name);
      if (entry.type == ARCHIVE_FILE_DIRECTORY) {
        CreateDirectoryW(target.c_str(), nullptr);
      } else if (entry.type == ARCHIVE_FILE_REGULAR) {
        if (!write_entry(*tar, target, buffer, bytes)) {
          std::fprintf(stderr, "%s: cannot write %s\n", path.c_str(), entry.name.c_str());
          return 1;
        }
        ++files;
      }
    }
  }
  std::printf("files %" PRIu64 " bytes %" PRIu64 "\n", files, bytes);
  return 0;
}
