#include "catalogue/arch_dir.h"

#include "frame/text.h"

std::string arch_dir(bool is_64bit) { return is_64bit ? "x86_64/" : "x86/"; }

bool is_arch_directory(const std::string &path, bool is_64bit) {
  std::string name = arch_dir(is_64bit);
  // The walk ends directory paths with either separator.
  const std::string tail = path.size() >= name.size() ? path.substr(path.size() - name.size()) : "";
  if (tail.size() != name.size())
    return false;
  name.pop_back();
  const char last = tail.back();
  if ((last != '/' && last != '\\') || casecompare(tail.substr(0, name.size()), name) != 0)
    return false;
  const size_t start = path.size() - tail.size();
  return start == 0 || path[start - 1] == '/' || path[start - 1] == '\\';
}
