#include "gui/page_activation.h"

ActivationStep unattended_activation(int &mode, int unattended_step, bool waits_by_itself) {
  switch (unattended_step) {
  case -2:
  case -1:
    if (mode == 1 && !waits_by_itself)
      return {ActivationStep::stop_run, 0};
    if (unattended_step == -2)
      mode = 0;
    return {ActivationStep::show, 0};
  case 0:
    return {ActivationStep::pass_over, 0};
  default:
    return {ActivationStep::go_to, unattended_step};
  }
}
