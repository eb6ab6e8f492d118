// What a worker shows while it runs: the progress page's three text lines, its three bars and the
// first bar's label. The progress page implements it; tests record it.
#pragma once

#include <cstdint>
#include <string>

class Progress {
public:
  virtual ~Progress() = default;
  virtual void set_action_text(const std::string &text) = 0;
  virtual void set_package_text(const std::string &text) = 0;
  virtual void set_file_text(const std::string &text) = 0;
  virtual void set_bar_label(const std::string &text) = 0;
  // Each bar shows done of total as a percentage.
  virtual void set_package_bar(int64_t done, int64_t total) = 0;
  virtual void set_total_bar(int64_t done, int64_t total) = 0;
  virtual void set_disk_bar(uint32_t done, uint32_t total) = 0;
  // Hides the total and disk bars (true) or shows them (false).
  virtual void show_single_bar(bool single) = 0;
};
