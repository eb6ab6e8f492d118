#include "io/posix_path.h"

std::string normalise_posix_path(const std::string &path) {
  std::string result = "/";
  for (char c : path)
    if (c != '/' || result.back() != '/')
      result.push_back(c);
  return result;
}
