/*
 * Both queries return an empty string, meaning there is no such directory.
 */
#include "install/system_directories.h"

std::string windows_directory() { return std::string(); }

std::string system_directory() { return std::string(); }
