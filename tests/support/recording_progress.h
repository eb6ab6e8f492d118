// Records every progress call as one line: "action TEXT", "package TEXT", "file TEXT",
// "label TEXT", "bar DONE/TOTAL", "total DONE/TOTAL", "disk DONE/TOTAL", "single 0|1".
#pragma once

#include <string>
#include <vector>

#include "frame/progress.h"

// All the calls go into one list, so a test can compare the order across kinds of call, such as a
// file text set before its bar moves.
class RecordingProgress : public Progress {
public:
  void set_action_text(const std::string &text) override { lines.push_back("action " + text); }
  void set_package_text(const std::string &text) override { lines.push_back("package " + text); }
  void set_file_text(const std::string &text) override { lines.push_back("file " + text); }
  void set_bar_label(const std::string &text) override { lines.push_back("label " + text); }
  void set_package_bar(int64_t done, int64_t total) override { lines.push_back("bar " + of(done, total)); }
  void set_total_bar(int64_t done, int64_t total) override { lines.push_back("total " + of(done, total)); }
  void set_disk_bar(uint32_t done, uint32_t total) override { lines.push_back("disk " + of(done, total)); }
  void show_single_bar(bool single) override { lines.push_back(single ? "single 1" : "single 0"); }

  std::vector<std::string> lines;

private:
  // N is deduced from both arguments, so they must have the same type: int64_t for the package and
  // total bars, uint32_t for the disk bar. The numbers are printed as given, without scaling or
  // clamping: 50 of 200 gives "50/200", and a zero total is harmless.
  template <typename N> static std::string of(N done, N total) {
    return std::to_string(done) + "/" + std::to_string(total);
  }
};
