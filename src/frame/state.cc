#include "frame/state.h"

bool is_64bit = true;
