// Where the list of files a package put under the root is kept: a gzip-compressed text file, one
// archive member name per line ended by "\n", in archive order, relative to the root without a
// leading "/"; directory members end in "/". The install engine writes it, the package version
// reads it back and deletes it when the package is removed.
#pragma once

#include <string>

// "zelfile:///etc/setup/" + package name + ".lst.gz".
std::string file_list_url(const std::string &package_name);
