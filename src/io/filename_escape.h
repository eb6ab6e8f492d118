// Escaping of URLs into single path components and back, so that a mirror's URL can name its
// directory in the local package directory.
#pragma once

#include <string>

// Mode -1 escapes unsafe and non-printable bytes only, mode 0 also "%", mode 1 also ";" and the
// reserved characters, which turns a whole URL into one directory name.
std::string url_escape(const std::string &text, int mode);

std::string url_unescape(const std::string &text);

// The directory of a site in the local package directory: its URL without user information
// (which may hold a password), escaped in mode 1.
std::string site_directory_name(const std::string &site);
