// The catalogue worker's body: every catalogue this run needs into the package database, from the
// selected mirrors or from the local package directory.
#pragma once

#include <vector>

struct ConnectionSettings;
class MirrorSite;
struct NewestCatalogue;
class Progress;
struct PackageTarget;
struct SignatureSettings;

// 1 when at least one catalogue was parsed without error, else 0; kRunEnds when the installed
// database cannot be read or the person declined an older catalogue. sites are the run's chosen
// mirrors, in the order chosen, reached over the connection; packages says where the local package
// directory is, which an install from it reads and a mirror's catalogue is saved into; newest is
// the run's newest catalogue, which the load updates and checks; signatures says how a mirror's
// catalogue is checked. A run of install_source local_install (packages/install_source.h) reads
// the catalogues of the local package directory instead of the mirrors'.
int load_catalogues(Progress &progress, const std::vector<MirrorSite> &sites,
                    const ConnectionSettings &connection, const PackageTarget &packages, NewestCatalogue &newest,
                    const SignatureSettings &signatures, int install_source);
