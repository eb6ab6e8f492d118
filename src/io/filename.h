// Small text and file helpers shared by the scans of the local package directory, the catalogue
// acquisition, the download and the install.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A package archive's file name split into its parts, e.g. foo-bar-1.2-3-src.tar.bz2.
struct PackageFileName {
  std::string package;   // foo-bar
  std::string version;   // 1.2-3, or "0.0" when the name carries none
  std::string extension; // .tar.bz2: ".tar" and whatever compression suffix follows it
  std::string kind;      // "-src", "-patch" or empty for a binary archive
};

// False when the name is not a package archive name (no ".tar" near its end).
bool parse_package_file_name(const std::string &name, PackageFileName &result);

// Where the archive extensions of name begin: the ".tar" within its last nine characters and the
// compression suffix after it; none when name has no such ".tar".
std::optional<size_t> archive_extension_start(const std::string &name);

// The text after the last "/", ":" or "\" that is not the final character.
std::string base_name(const std::string &path);

// Where suffix starts at the end of text, compared ignoring case; none when text does not end so.
std::optional<size_t> ends_with_nocase(const std::string &text, const std::string &suffix);

// The size in bytes of what the URL names; 0 when it cannot be opened.
size_t size_of_url(const std::string &url);
