// The URL providers the platform itself offers, registered by the stream layer before the first
// URL is looked up. A static provider object inside a static library would only be linked into
// programs that name it, so the stream layer asks for them instead.
#pragma once

#include <string>
#include <utility>
#include <vector>

class IOStreamProvider;

// Prefix and provider of each: "file://" and "zelfile://" on Windows, none in the native build
// (its tests register their own providers under those prefixes).
std::vector<std::pair<std::string, IOStreamProvider *>> platform_providers();
