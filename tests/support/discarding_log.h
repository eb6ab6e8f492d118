// The log of the fuzz targets: keeps nothing, so that a long run does not grow, and stops the run
// when the code under test tries to end the process.
#pragma once

#include <ostream>

#include "frame/log.h"

class DiscardingLog : public LogSingleton {
public:
  [[noreturn]] void exit(int status) override { __builtin_trap(); }
  std::ostream &select_level(LogLevel) override { return *this; }
  void close_entry() override { clear(); }
};
