// What stands at a path, as both directory pages need to know before they make or use it.
#pragma once

#include <string>

#include "gui/directory_pages.h"

RootSystem::Probe probe_directory(const std::string &path);
