#include "frame/state.h"

std::string local_dir;
std::string starting_directory;
int unattended_mode = 0;
bool is_64bit = true;
