// Where the catalogue reader and builder report progress, warnings and errors. Every operation
// does nothing unless a receiver overrides it.
#pragma once

#include <cstdint>
#include <string>

class IniParseFeedback {
public:
  // position and size of the stream being read, after each piece.
  virtual void progress(uint32_t position, uint32_t size) {}
  virtual void ini_name(const std::string &name) {}
  virtual void babble(const std::string &text) {}
  virtual void warning(const std::string &text) {}
  virtual void error(const std::string &text) {}
  virtual ~IniParseFeedback() = default;
};
