// The catalogue worker's body: every catalogue this run needs into the package database, from the
// selected mirrors or from the local package directory.
#pragma once

#include "frame/win32_types.h"

#include <vector>

struct ConnectionSettings;
class MirrorSite;
class Progress;

// 1 when at least one catalogue was parsed without error, else 0. sites are the run's chosen
// mirrors, in the order chosen, reached over the connection.
int load_catalogues(HWND owner, Progress &progress, const std::vector<MirrorSite> &sites,
                    const ConnectionSettings &connection);
