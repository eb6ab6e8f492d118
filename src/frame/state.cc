#include "frame/state.h"

std::string local_dir;
int unattended_mode = 0;
bool is_64bit = true;
