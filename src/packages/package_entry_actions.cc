// The selection rules of a package entry: the caption they lead to, one click on the chooser's
// action column, the bulk actions, and the one-time notice shown when a version is picked.
#include "packages/package_entry.h"

#include "frame/user_interface.h"
#include "packages/install_source.h"
#include "packages/package_version.h"

namespace {

VersionHandle source_of(const VersionHandle &v) { return v->source_package(); }

bool picked(const VersionHandle &v) { return v && v->picked; }

// The version after v in the set, skipping skip; null at the end or when v is not a member.
VersionHandle member_after(const VersionSet &versions, const VersionHandle &v, const VersionHandle &skip) {
  auto at = versions.begin();
  while (at != versions.end() && !(*at == v))
    ++at;
  if (at == versions.end() || ++at == versions.end())
    return VersionHandle();
  if (*at == skip && ++at == versions.end())
    return VersionHandle();
  return *at;
}

// The first member of the set that is not skip; null when there is none.
VersionHandle first_member_but(const VersionSet &versions, const VersionHandle &skip) {
  auto at = versions.begin();
  if (at != versions.end() && *at == skip)
    ++at;
  return at == versions.end() ? VersionHandle() : *at;
}

} // namespace

std::string PackageEntry::action_caption(int install_source) const {
  const VersionHandle &d = desired_version;
  if (!d)
    return installed_version ? "Uninstall" : "Skip";
  if (d == installed_version) {
    if (d->picked)
      return install_source == download_only ? "Retrieve" : "Reinstall";
    if (picked(source_of(d)))
      return "Source";
    return "Keep";
  }
  return d->canonical_version();
}

void PackageEntry::cycle_action(const VersionHandle &default_version, int install_source) {
  const VersionHandle &v = default_version;
  const VersionHandle &i = installed_version;
  VersionHandle &d = desired_version;

  // From "Uninstall" to "Keep".
  if (!d && i) {
    d = i;
    set_picked(d, false, nullptr);
    set_picked(source_of(d), false, nullptr);
    return;
  }

  // From "Keep" (or "Skip") to the default version, as binary when it can be had, else as source.
  if (d == i && (!i || (!i->picked && !picked(source_of(i)) &&
                        (i->is_accessible(install_source) || source_of(i)->is_accessible(install_source))))) {
    d = v;
    if (d) {
      if (d->is_accessible(install_source))
        set_picked(d, true, this);
      else
        set_picked(source_of(d), true, nullptr);
    }
    if (v)
      return;
  }

  // From the default version to "Source" of the installed one.
  if (d == v && i && d && d->picked && source_of(d)->is_accessible(install_source)) {
    d = i;
    set_picked(d, false, nullptr);
    set_picked(source_of(d), true, nullptr);
    return;
  }

  // From "Source" or the default version to the first other version.
  if ((d == i && picked(source_of(i))) || d == v) {
    d = first_member_but(version_set, v);
    if (d) {
      set_picked(d, d->is_accessible(install_source), this);
      set_picked(source_of(d), false, nullptr);
    }
    return;
  }

  // On through the set, keeping the source choice where the next version's source can be had;
  // after the last version comes "Uninstall" (or "Skip").
  bool source_wanted = picked(source_of(d));
  d = member_after(version_set, d, v);
  if (!d)
    return;
  set_picked(d, d->is_accessible(install_source), this);
  VersionHandle source = source_of(d);
  set_picked(source, source->is_accessible(install_source) && source_wanted, nullptr);
}

void PackageEntry::apply_action(int action, const VersionHandle &default_version, int install_source) {
  VersionHandle &d = desired_version;
  const VersionHandle &i = installed_version;
  switch (action) {
  case Default_action:
    if (i || category_set.count("Base") || category_set.count("Misc")) {
      d = default_version;
      if (d) {
        set_picked(d, d != i, this);
        set_picked(source_of(d), false, nullptr);
      }
    } else {
      d = VersionHandle();
    }
    break;
  case Install_action:
    d = default_version;
    if (!d)
      break;
    if (d == i) {
      set_picked(d, false, nullptr);
      set_picked(source_of(d), false, nullptr);
    } else if (d->is_accessible(install_source)) {
      set_picked(d, true, this);
      set_picked(source_of(d), false, nullptr);
    } else {
      set_picked(d, false, nullptr);
      set_picked(source_of(d), true, nullptr);
    }
    break;
  case Reinstall_action:
    d = i;
    if (d) {
      set_picked(d, true, this);
      set_picked(source_of(d), false, nullptr);
    }
    break;
  case Uninstall_action:
    d = VersionHandle();
    break;
  default:
    break;
  }
}

void PackageEntry::set_picked(const VersionHandle &version, bool flag, PackageEntry *entry) {
  version->set_picked_flag(flag);
  if (!entry || !flag || unattended_mode() != 0 || entry->details().message_id.empty())
    return;
  user_interface().package_notice(entry->details().message_id, entry->details().message_text);
}
