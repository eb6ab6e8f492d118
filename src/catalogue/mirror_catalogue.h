// One mirror's catalogue: the compressed one, else the plain one, each checked against its
// detached signature unless verification is off, parsed into the builder and saved into the
// local package directory in the layout an install from that directory reads back.
#pragma once

#include <string>

struct ConnectionSettings;
class IniDBBuilderPackage;
class IniParseFeedback;
struct NewestCatalogue;
class Progress;
struct PackageTarget;
struct SignatureSettings;

// Decompressed catalogues larger than this are refused.
const size_t kDecompressedCatalogueLimit = size_t(256) << 20;

// 1 when a catalogue of site (a URL ending in "/") was parsed without error, else 0. The copy is
// saved below the site's directory in the local package directory of packages; newest keeps the
// parsed catalogue when it is the newest so far; signatures says whether and with which keys the
// catalogue is checked.
int load_mirror_catalogue(const std::string &site, IniDBBuilderPackage &builder, IniParseFeedback &feedback,
                          Progress &progress, const ConnectionSettings &connection, const PackageTarget &packages,
                          NewestCatalogue &newest, const SignatureSettings &signatures);
