#include "io/platform_providers.h"

std::vector<std::pair<std::string, IOStreamProvider *>> platform_providers() { return {}; }
