// The feedback of an attended or unattended catalogue load: progress on the progress page,
// warnings and errors in message boxes (shown in unattended mode too).
#pragma once

#include <cstdint>

#include "catalogue/ini_parse_feedback.h"

class Progress;

class GuiParseFeedback : public IniParseFeedback {
public:
  explicit GuiParseFeedback(Progress &page);
  ~GuiParseFeedback() override;

  void progress(uint32_t position, uint32_t size) override;
  void ini_name(const std::string &name) override;
  void babble(const std::string &text) override;
  void warning(const std::string &text) override;
  void error(const std::string &text) override;

private:
  Progress &page_;
  // Never goes down within one catalogue; a new catalogue starts again after reaching 100.
  uint32_t last_percentage_ = 0;
};
