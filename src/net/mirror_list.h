// The mirror-list worker's body: the published list of download sites from the project's
// address, merged with the list cached by an earlier run.
#pragma once

#include <optional>
#include <string>

class Progress;
class RetrievalDisplay;
class SettingsStore;
struct ConnectionSettings;
struct MirrorState;

// The published list's address: the setting "mirror-list-url" when it is set (an organisation's
// own list, or a test's loopback server), else string 102; none when neither can be had.
std::optional<std::string> mirror_list_address(const SettingsStore &store);

// Fetches the list once per run (the cached one stands in when the fetch brings nothing) and
// merges it into the run's all_sites, the cached one into its cached_sites. false only when there
// is no address to fetch from.
bool obtain_mirror_list(MirrorState &mirrors, const SettingsStore &store, bool only_site,
                        const ConnectionSettings &connection, RetrievalDisplay &display);
// After obtain_mirror_list: the mirror page (204), or, after telling the user, the connection
// page (205).
int finish_mirror_list(MirrorState &mirrors, bool obtained);
// The whole body with the running wizard's settings and the run's --only-site, the fetch shown on
// the progress page.
int mirror_list_body(MirrorState &mirrors, bool only_site, const ConnectionSettings &connection,
                     Progress &progress);
