// How many threads do the file work of an install and a removal (io/file_pool.h): the setting
// "file-threads" in setup.rc, 1 to 8; else the number of processors, at most 8, and one under
// Wine, whose server serializes every create, close and delete: there more threads only wait for
// each other (measured slower with every count above one).
#pragma once

#include <optional>
#include <string>

class SettingsStore;

constexpr unsigned kMostFileThreads = 8;

// Takes the count from the setting into threads when it is there; a value that is not a whole
// number from 1 to 8 is logged and threads stays as it is.
void load_file_pool_threads(const SettingsStore &store, unsigned &threads);

// The setting's count, or nullopt for a text that is no whole number from 1 to 8.
std::optional<unsigned> file_threads_setting(const std::string &text);
// The count without a setting: processors (0 when unknown) bounded to 1 to 8; one under Wine.
unsigned default_file_threads(unsigned processors, bool under_wine);
// The same for this machine.
unsigned machine_file_threads();
