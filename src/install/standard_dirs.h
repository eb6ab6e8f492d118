// The directories every installation has, and the installer's own ones that removal never takes.
#pragma once

#include <sys/types.h>

#include <string>

struct StandardDir {
  const char *path; // POSIX, e.g. "/usr/bin"
  mode_t mode;
};

// In the order they are created.
extern const StandardDir kStandardDirs[17];

// A root-relative directory ("usr/bin", "etc/setup") that removal must leave standing: one of the
// standard directories, "etc/setup", "etc/postinstall" or "etc/preremove" (compared ignoring case
// as Windows does, a trailing "/" allowed).
bool is_protected_directory(const std::string &relative);
// A root-relative directory that is protected or lies above one ("var" holds "var/log"), so that
// putting a file in its place would take a protected directory away; the root ("") too.
bool holds_protected_directory(const std::string &relative);
