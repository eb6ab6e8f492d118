#include "frame/version.h"

// The image carries the version behind a marker that tools can search for.
static const char version_store[] = "%%% setup-version " SETUP_VERSION_TEXT;

const char *const setup_version = version_store + sizeof "%%% setup-version " - 1;
