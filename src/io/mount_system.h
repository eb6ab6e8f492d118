// What the mount table asks of the operating system: the registry's root entry, the Windows
// directory, the mount file on disk and the administrator test. The native build has no registry
// and no Windows directory, so its table always comes from an override or the default root.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The root from the registry, in the view of the architecture installed: the local-machine hive
// first (install_for 525), then the current user's (526). False when neither holds one.
bool mount_system_registry_root(std::string &root, int &hive_install_for, bool is_64bit);
// The drive of the Windows directory, as in "C:".
std::string mount_system_windows_drive();
// Hands the contents of root\etc\fstab to chunk piece by piece; false when it cannot be opened.
bool mount_system_read_mount_file(const std::string &root, const std::function<void(const char *, size_t)> &chunk);
bool mount_system_is_administrator();
// Writes the registry's root entry into the hive of install_for, in the view of the architecture
// installed; false with the system's error.
bool mount_system_store_root(const std::string &root, int install_for, bool is_64bit, unsigned long &error);
