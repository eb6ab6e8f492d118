/*
 * Turns the mirror state into what the site list shows, and the user's choices back into mirror
 * state. The functions share one MirrorState: selections and typed sites go into selected_sites,
 * which the list view and the check for dropped mirrors then read. The selection must be stored
 * before leave_site_page, which runs that check, rewrites the cache if asked to and logs the
 * sites.
 */
#include "gui/site_choice.h"

#include "frame/log.h"
#include "frame/settings.h"
#include "io/url_user_info.h"
#include "net/mirror_site.h"

SiteListView site_list_view(const MirrorState &mirrors) {
  SiteListView view;
  for (const MirrorSite &site : mirrors.all_sites)
    view.texts.push_back(site.display_name());
  // By the site itself: two mirrors on one host have the same display name, and one name may
  // begin another ("a.org", "a.org.uk").
  for (const MirrorSite &site : mirrors.selected_sites) {
    // A chosen site that is not in all_sites has no item to select and is passed over.
    const size_t found = find_site(mirrors.all_sites, site);
    if (found == std::string::npos)
      continue;
    view.caret = static_cast<int>(found);
    bool already = false;
    for (int item : view.selected)
      already = already || item == view.caret;
    // add_user_site can leave a site chosen twice. With sites A, B, C and the choice C, A, C,
    // selected becomes 2, 0 and the caret ends on 2.
    if (!already)
      view.selected.push_back(view.caret);
  }
  return view;
}

std::string site_list_heading(const MirrorState &mirrors) {
  if (mirrors.list_unavailable)
    return "The list of download sites could not be fetched. Type the URL of a site in User URL below and "
           "press Add.";
  return "Available Download Sites:";
}

// Replaces the whole selection. Indices outside all_sites, such as a list box's -1 for an error,
// are skipped.
void store_site_selection(MirrorState &mirrors, const std::vector<int> &indices) {
  mirrors.selected_sites.clear();
  for (int index : indices)
    if (index >= 0 && static_cast<size_t>(index) < mirrors.all_sites.size())
      mirrors.selected_sites.push_back(mirrors.all_sites[index]);
}

bool add_user_site(MirrorState &mirrors, const std::string &text) {
  if (text.empty())
    return false;
  MirrorSite site(text);
  const size_t found = find_site(mirrors.all_sites, site);
  if (found != std::string::npos) {
    // Typing a published mirror's URL must not make it look dropped, nor drop it from the cache.
    const MirrorSite &old = mirrors.all_sites[found];
    if (old.published())
      site = MirrorSite(text, old.second(), old.third(), old.fourth());
    // Replacing in place keeps the indices of the other sites. It must come after old's fields
    // were read, since old refers to this very entry.
    mirrors.all_sites[found] = site;
    Log(LogLevel::Detail) << "Replacing site: " << url_for_log(text) << end_log;
  } else {
    mirrors.all_sites.push_back(site);
    Log(LogLevel::Detail) << "Adding site: " << url_for_log(text) << end_log;
  }
  // Added at the end even when already chosen, so that the caret lands on the site just typed.
  mirrors.selected_sites.push_back(site);
  return true;
}

int dropped_check(MirrorState &mirrors, int mode, const DroppedQuestion &ask) {
  mirrors.dropped_text.clear();
  mirrors.dropped_sites.clear();
  for (const MirrorSite &site : mirrors.selected_sites) {
    const size_t listed = find_site(mirrors.all_sites, site);
    if (listed != std::string::npos && mirrors.all_sites[listed].published())
      continue;
    // A site the cache never had, such as one the user typed, cannot have been dropped.
    const size_t cached = find_site(mirrors.cached_sites, site);
    if (cached == std::string::npos)
      continue;
    Log(LogLevel::Plain) << "Dropped selected mirror: " << url_for_log(site.url()) << end_log;
    mirrors.dropped_sites.push_back(mirrors.cached_sites[cached]);
    mirrors.dropped_text += (mirrors.dropped_text.empty() ? "" : "\r\n") + url_for_log(site.url());
  }
  if (mirrors.dropped_text.empty())
    return 2;
  // Outside mode 0 the question is never put; 1 keeps the warning for a later run.
  if (mode != 0)
    return 1;
  return ask(mirrors.dropped_text);
}

bool leave_site_page(MirrorState &mirrors, SettingsStore *store, int mode, const DroppedQuestion &ask) {
  // Without the check the answer stays 2, so no dropped mirrors are added to the cache.
  int answer = 2;
  if (mirrors.check_dropped) {
    answer = dropped_check(mirrors, mode, ask);
    // Returns before the cache is touched, so staying on the page changes nothing in the store.
    if (answer == 0)
      return false;
  }
  if (mirrors.save_cache) {
    std::string text = cache_lines(mirrors.all_sites);
    // Cached again, the dropped mirrors can be found by a later dropped_check; after answer 2 they
    // are left out, which ends the warnings.
    if (answer == 1) {
      Log(LogLevel::Plain) << "Adding dropped mirrors to cache to warn again." << end_log;
      text += "# Following mirrors re-added by setup.exe to warn again about dropped urls.\n";
      text += cache_lines(mirrors.dropped_sites);
    }
    // One value of many lines, as a key stream leaves it: without the last line end.
    if (!text.empty())
      text.pop_back();
    if (store)
      store->set("mirrors-lst", text);
  }
  for (const MirrorSite &site : mirrors.selected_sites)
    Log(LogLevel::Plain) << "site: " << url_for_log(site.url()) << end_log;
  return true;
}
