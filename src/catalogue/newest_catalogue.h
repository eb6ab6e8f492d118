// The checks made on the newest catalogue once a load has brought at least one: an older catalogue
// than the one installed from last time, a catalogue made for a newer program.
#pragma once

#include "catalogue/newest_catalogue_seen.h"

// Asks before going on with catalogues older than the time stamp remembered under the root, records
// the newest one, and tells the user when a catalogue names a newer program version. False after
// "No": the run cannot go on.
bool check_newest_catalogue(const NewestCatalogue &newest);
