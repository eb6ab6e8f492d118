/*
 * Obtains the text of the download-site list and turns the outcome into the next wizard page. The
 * fetched text goes into all_sites and the cached text into cached_sites, while flags in the
 * shared MirrorState record which of the two were available. The obtaining step must run before
 * the finishing one, which alone marks the list as fetched and so stops later calls from fetching
 * again.
 */
#include "net/mirror_list.h"

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/page_numbers.h"
#include "frame/settings.h"
#include "frame/system.h"
#include "io/url_user_info.h"
#include "net/geturl.h"
#include "net/mirror_site.h"
#include "net/retrieval_display.h"

std::optional<std::string> mirror_list_address(const SettingsStore &store) {
  if (std::optional<std::string> own = store.get("mirror-list-url"))
    if (!own->empty())
      return own;
  std::string address;
  if (!system_load_string(msg::mirror_list_url, address) || address.empty())
    return std::nullopt;
  return address;
}

bool obtain_mirror_list(MirrorState &mirrors, const SettingsStore &store, bool only_site,
                        const ConnectionSettings &connection, RetrievalDisplay &display) {
  if (mirrors.list_fetched)
    return true;
  std::string cached;
  const std::optional<std::string> saved = store.get("mirrors-lst");
  // With only_site set, neither the cached list nor the network is used, so both texts stay empty
  // and the merges below add nothing.
  if (only_site || !saved || saved->empty()) {
    Log(LogLevel::Detail) << "Cached mirror list unavailable" << end_log;
    mirrors.check_dropped = false;
  } else {
    Log(LogLevel::Detail) << "Loaded cached mirror list" << end_log;
    mirrors.check_dropped = true;
    cached = *saved;
  }
  // Needed even when only_site is set: without an address the result is false and neither list is
  // touched.
  const std::optional<std::string> address = mirror_list_address(store);
  if (!address)
    return false;
  std::string fetched = only_site ? "" : get_url_to_string(*address, kMirrorListLimit, connection, display);
  // An empty text is the only sign of a failed fetch; with only_site nothing was asked for, so
  // nothing counts as unavailable.
  mirrors.list_unavailable = !only_site && fetched.empty();
  if (mirrors.list_unavailable)
    Log(LogLevel::Plain) << "The list of download sites could not be fetched from " << url_for_log(*address)
                         << end_log;
  if (!fetched.empty()) {
    mirrors.save_cache = true;
  } else {
    if (!cached.empty()) {
      fetched = cached;
      Log(LogLevel::Detail) << "Using cached mirror list" << end_log;
    } else {
      Log(LogLevel::Detail) << "Defaulting to empty mirror list" << end_log;
    }
    // With nothing fetched there is no second list to compare the cached one with, and rewriting
    // the cache could only lose what it holds.
    mirrors.check_dropped = false;
    mirrors.save_cache = false;
  }
  // all_sites may already hold the sites of an earlier choice; merging keeps them and replaces
  // those the list also names.
  merge_mirror_list(fetched, mirrors.all_sites);
  merge_mirror_list(cached, mirrors.cached_sites);
  return true;
}

int finish_mirror_list(MirrorState &mirrors, bool obtained) {
  mirrors.list_failed = !obtained;
  if (obtained) {
    // Set only on success, so that after a failure the user can correct the connection settings
    // and try again.
    mirrors.list_fetched = true;
    return kSitePage;
  }
  text_box("note", "Can't get list of download sites.\nMake sure your network settings are correct and try again.",
           kBoxCaption, MB_OK);
  return kConnectionPage;
}

int mirror_list_body(MirrorState &mirrors, bool only_site, const ConnectionSettings &connection,
                     Progress &progress) {
  RetrievalDisplay display(&progress);
  const bool obtained = obtain_mirror_list(mirrors, SettingsStore::instance(), only_site, connection, display);
  return finish_mirror_list(mirrors, obtained);
}
