// fuzz-libraries: installation packages io frame
// A package's file list as found under the root, where anything may have been written to it: the
// input is read back as the list (compressed or not). Its lines, written by the list writer, must
// also read back exactly, since removal deletes what they name. Every line that removal accepts
// must name the file extraction wrote for it: the one resolution of a member's name is where the
// root-relative files resolve it, and resolving it again changes nothing (older lists hold names
// as archives gave them, newer ones the resolved name).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "install/member_names.h"
#include "io/posix_path.h"
#include "packages/file_list.h"
#include "packages/zelpackage.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

std::vector<std::string> read_list() {
  zelpackage installed("pkg", "pkg-1.0-1.tar.xz", "1.0-1", 1, package_binary);
  std::vector<std::string> lines;
  for (std::string line = installed.first_file(); !line.empty(); line = installed.next_file())
    lines.push_back(line);
  return lines;
}

void check(bool holds) {
  if (!holds)
    std::abort();
}

std::string without_final_slash(std::string path) {
  if (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

void check_resolution(const std::string &line) {
  const std::optional<std::string> relative = root_relative_name(line);
  if (!relative)
    return;
  check(relative->empty() || root_relative_name(*relative) == relative);
  check(without_final_slash(resolve_posix_path("/" + line)) == without_final_slash("/" + *relative));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static MemoryProvider &files = zelfile_memory();
  static QuietStdout quiet;
  fresh_test_log();
  files.clear();
  const std::string text(reinterpret_cast<const char *>(data), size);
  files.files["/etc/setup/pkg.lst.gz"] = text;
  for (const std::string &line : read_list())
    check_resolution(line);

  // Member names as the install engine writes them: no line end or zero inside, not empty, and
  // short enough for one line of the reader.
  std::vector<std::string> members;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string member = text.substr(start, end - start);
    if (member.empty() || member.find('\0') != std::string::npos || member.back() == '\r' ||
        member.size() + 2 > zelpackage::line_capacity)
      return 0;
    members.push_back(member);
    start = end + 1;
  }
  files.clear();
  {
    FileListWriter writer("pkg");
    for (const std::string &member : members)
      check(writer.add(member));
  }
  const std::vector<std::string> read_back = read_list();
  check(read_back == members);
  for (const std::string &line : read_back)
    check_resolution(line);
  return 0;
}
