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

bool is_ascii(const std::string &text) {
  for (unsigned char c : text)
    if (c >= 0x80)
      return false;
  return true;
}

} // namespace

bool start_batch_text(const std::string &long_root, const std::string &short_root, std::string &text) {
  text.clear();
  if (!batch_can_name(long_root))
    return false;
  // cmd.exe reads a batch file in the console's code page, not in UTF-8: a root named in ASCII
  // reads the same in every one.
  const bool by_short_name = !is_ascii(long_root) && is_ascii(short_root) && batch_can_name(short_root);
  const std::string &root = by_short_name ? short_root : long_root;
  const std::string bin = replace_all(windows_path_in(root, "bin"), "%", "%%");
  text = "@echo off\r\n\r\n";
  // Else the lines after this one are read in UTF-8 (where cmd.exe follows a change of the code
  // page while it reads); the line itself is ASCII, so it reads the same before the switch.
  if (!is_ascii(root))
    text += "chcp 65001 >nul\r\n\r\n";
  if (has_drive(root))
    text += root.substr(0, 2) + "\r\nchdir \"" + bin + "\"\r\n\r\n";
  else
    text += "pushd \"" + bin + "\"\r\n\r\n";
  text += "bash --login -i\r\n";
  return true;
}
