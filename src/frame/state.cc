#include "frame/state.h"

std::string local_dir;
bool is_64bit = true;
