// What the dependency check shows while it runs: the progress page's three text lines and its
// first bar. The progress page implements it; tests record it.
#pragma once

#include <string>

class DependencyCheckProgress {
public:
  virtual ~DependencyCheckProgress() = default;
  virtual void set_action_text(const std::string &text) = 0;
  virtual void set_package_text(const std::string &text) = 0;
  virtual void set_file_text(const std::string &text) = 0;
  virtual void set_package_bar(int done, int total) = 0;
};
