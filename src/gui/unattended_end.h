// The end of an unattended run at a page that cannot go on by itself.
#pragma once

#include <string>

// Logs why, sets the closing message "Installation incomplete" and ends the run with status 1.
[[noreturn]] void end_unattended_run(const std::string &why);
