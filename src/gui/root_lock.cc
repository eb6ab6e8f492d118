#include "gui/root_lock.h"

#include <cstdint>
#include <cstdio>

#include "frame/text.h"

std::string install_root_lock_name(const std::string &root) {
  std::string key = ascii_lower(root);
  for (char &c : key)
    if (c == '/')
      c = '\\';
  while (key.size() > 1 && key.back() == '\\' && key[key.size() - 2] != ':')
    key.pop_back();
  // FNV-1a: the name may not hold the path itself (no "\" after the namespace, limited length).
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("Global\\ZelvanSetupRoot-") + text;
}
