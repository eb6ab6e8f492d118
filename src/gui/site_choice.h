// What the mirror page (204) shows, stores and checks, apart from its window.
#pragma once

#include <functional>
#include <string>
#include <vector>

class SettingsStore;
struct MirrorState;

// The list box's contents: one item per site of all_sites, by display name, each item's data
// being the site's index; the items of the chosen sites are selected, the caret on the last.
struct SiteListView {
  std::vector<std::string> texts;
  std::vector<int> selected;
  int caret = -1;
};
SiteListView site_list_view(const MirrorState &mirrors);

// The text above the list: it says so when the published list could not be fetched, and how a
// site can be added.
std::string site_list_heading(const MirrorState &mirrors);

// The chosen sites become the all_sites entries at the given indices, in that order.
void store_site_selection(MirrorState &mirrors, const std::vector<int> &indices);

// The Add button with the user's text: false for an empty text. The site replaces its equal in
// all_sites (keeping a published entry's list fields) or is appended, and is chosen once more.
bool add_user_site(MirrorState &mirrors, const std::string &text);

// Asks the user about the dropped sites (their URLs in the text): 0 stay on the page, 1 go on and
// warn again next time, 2 go on without further warnings.
using DroppedQuestion = std::function<int(const std::string &dropped_text)>;

// Finds the chosen sites that the cached list had and the published one has no more: 2 when there
// are none, 1 in an unattended run, else the question's answer.
int dropped_check(MirrorState &mirrors, int mode, const DroppedQuestion &ask);

// Next on the mirror page, once the selection is stored: the dropped check, the cache rewritten
// after a fetch (into the store, which may be none without one), and the chosen sites logged.
// false: stay on the page.
bool leave_site_page(MirrorState &mirrors, SettingsStore *store, int mode, const DroppedQuestion &ask);
