// The process's command line as UTF-8 arguments, the program's name first.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> command_line_arguments();
