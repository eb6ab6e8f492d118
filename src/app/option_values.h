// The parsed command-line options turned into the values the libraries are handed: read here once,
// so that no library reads an option itself.
#pragma once

#include "catalogue/signature_check.h"
#include "packages/package_entry_command_line.h"

struct RunContext;

// -X, -K, -S, -u and -U.
SignatureSettings signature_settings_from_options();
// -P, -C, -x and -c.
CommandLineRequests command_line_requests_from_options();

// Every option value the run's parts are handed, into the context.
void take_option_values(RunContext &context);
