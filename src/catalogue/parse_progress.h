// What the catalogue feedback shows while a catalogue is read: the progress page's three text
// lines and its first bar with its label. The progress page implements it; tests record it.
#pragma once

#include <cstdint>
#include <string>

class ParseProgress {
public:
  virtual ~ParseProgress() = default;
  virtual void set_action_text(const std::string &text) = 0;
  virtual void set_package_text(const std::string &text) = 0;
  virtual void set_file_text(const std::string &text) = 0;
  virtual void set_bar_label(const std::string &text) = 0;
  // The first bar at position of size.
  virtual void set_bar(uint32_t position, uint32_t size) = 0;
};
