// How full the volume holding a directory is, for the progress page's disk bar.
#pragma once

#include <string>

// A whole percentage, 0 when it cannot be asked.
int disk_use_percent(const std::string &directory);
