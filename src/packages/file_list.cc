#include "packages/file_list.h"

std::string file_list_url(const std::string &package_name) {
  return "zelfile:///etc/setup/" + package_name + ".lst.gz";
}
