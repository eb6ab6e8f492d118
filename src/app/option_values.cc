#include "app/option_values.h"

#include "app/run_context.h"
#include "frame/program_options.h"

void take_option_values(RunContext &context) {
  context.install.replace_at_reboot = !NoReplaceOnRebootOption;
}
