// A progress receiver that shows nothing, for test programs that run a worker's body without the
// progress page; derive from it to watch a few of the texts.
#pragma once

#include <string>

#include "frame/progress.h"

class SilentProgress : public Progress {
public:
  void set_action_text(const std::string &) override {}
  void set_package_text(const std::string &) override {}
  void set_file_text(const std::string &) override {}
  void set_bar_label(const std::string &) override {}
  void set_package_bar(int64_t, int64_t) override {}
  void set_total_bar(int64_t, int64_t) override {}
  void set_disk_bar(uint32_t, uint32_t) override {}
  void show_single_bar(bool) override {}
};
