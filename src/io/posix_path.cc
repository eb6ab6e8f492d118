#include "io/posix_path.h"

#include <vector>

std::string normalise_posix_path(const std::string &path) {
  std::string result = "/";
  for (char c : path)
    if (c != '/' || result.back() != '/')
      result.push_back(c);
  return result;
}

std::string resolve_posix_path(const std::string &path) {
  std::vector<std::string> kept;
  std::string name;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/' && path[i] != '\\') {
      name.push_back(path[i]);
      continue;
    }
    if (name == "..") {
      if (!kept.empty())
        kept.pop_back();
    } else if (!name.empty() && name != ".") {
      kept.push_back(name);
    }
    name.clear();
  }
  std::string result;
  for (const std::string &part : kept)
    result += "/" + part;
  const bool trailing = !path.empty() && (path.back() == '/' || path.back() == '\\');
  if (result.empty() || trailing)
    result.push_back('/');
  return result;
}
