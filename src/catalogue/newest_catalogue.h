// The newest catalogue of the last load, and the checks made once a load has brought at least
// one: an older catalogue than the one installed from last time, a catalogue made for a newer
// program.
#pragma once

#include <cstdint>
#include <string>

// The highest "setup-timestamp:" of the last load and the "setup-version:" of that catalogue.
extern uint32_t newest_timestamp;
extern std::string newest_setup_version;

// Asks before going on with catalogues older than the time stamp remembered under the root, records
// the newest one, and tells the user when a catalogue names a newer program version. False after
// "No": the run cannot go on.
bool check_newest_catalogue();
