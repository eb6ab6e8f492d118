// One run per install root at a time: two runs extracting into one root, or writing its installed
// database, would each undo the other's work. A named mutex derived from the root keeps them apart.
#pragma once

#include <string>

// The mutex's name for a root: the same for every spelling of one root (letter case, "/" or "\",
// trailing separators), in the global namespace so that other sessions see it too.
std::string install_root_lock_name(const std::string &root);

// Takes the root's lock for the rest of the run (a lock on another root taken before is given
// up); false when another run holds it.
bool claim_install_root(const std::string &root);
