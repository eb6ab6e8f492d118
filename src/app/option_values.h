// The parsed command-line options turned into the values the libraries are handed: read here once,
// so that no library reads an option itself.
#pragma once

#include "catalogue/signature_check.h"

struct RunContext;

// -X, -K, -S, -u and -U.
SignatureSettings signature_settings_from_options();

// Every option value the run's parts are handed, into the context.
void take_option_values(RunContext &context);
