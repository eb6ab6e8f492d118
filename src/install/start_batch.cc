#include "install/start_batch.h"

#include "frame/text.h"
#include "install/desktop_setup.h"

namespace {

bool has_drive(const std::string &path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool batch_can_name(const std::string &path) {
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '"')
      return false;
  return !path.empty();
}

} // namespace

bool start_batch_text(const std::string &root, std::string &text) {
  text.clear();
  if (!batch_can_name(root))
    return false;
  const std::string bin = replace_all(windows_path_in(root, "bin"), "%", "%%");
  text = "@echo off\r\n\r\n";
  if (has_drive(root))
    text += root.substr(0, 2) + "\r\nchdir \"" + bin + "\"\r\n\r\n";
  else
    text += "pushd \"" + bin + "\"\r\n\r\n";
  text += "bash --login -i\r\n";
  return true;
}
