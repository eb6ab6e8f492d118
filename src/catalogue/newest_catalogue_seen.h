// The newest catalogue a run's loads have seen: what the checks after a load compare and record.
#pragma once

#include <cstdint>
#include <string>

// The highest "setup-timestamp:" seen and the "setup-version:" of that catalogue.
struct NewestCatalogue {
  uint32_t timestamp = 0;
  std::string setup_version;

  // Keeps a parsed catalogue's time stamp and version when it is newer than the one kept.
  void take(uint32_t catalogue_timestamp, const std::string &catalogue_setup_version) {
    if (catalogue_timestamp > timestamp) {
      timestamp = catalogue_timestamp;
      setup_version = catalogue_setup_version;
    }
  }
};
