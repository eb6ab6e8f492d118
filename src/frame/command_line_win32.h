// The process's command line as UTF-8 arguments, the program's name first.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> command_line_arguments();

// The command line's text after the program's name, as typed (quotes kept).
std::string command_line_tail();
