// A local package directory without a catalogue: package entries made straight from the archives
// lying in it, so that the chooser can still offer what is there.
#pragma once

#include <string>
#include <vector>

#include "io/dirwalk.h"

class IniDBBuilderPackage;

// Finds a non-empty architecture catalogue in the directory or its mirror directories.
class SetupFindVisitor : public FindVisitor {
public:
  // The catalogue of the architecture is_64bit says.
  explicit SetupFindVisitor(bool is_64bit) : is_64bit_(is_64bit) {}
  void visit_file(const DirWalk &walk, const FindEntry &entry) override;
  bool found = false;
  // The architecture catalogues of no bytes, which count as none.
  std::vector<std::string> empty;

private:
  const bool is_64bit_;
};

// Feeds every package archive below the directory to the builder, as one version per archive,
// named by its path relative to the directory so that the cache check finds it there. Symbolic
// links and junctions are not followed, and the walk goes at most kScanDepth levels down.
class ScanFindVisitor : public FindVisitor {
public:
  ScanFindVisitor(IniDBBuilderPackage &builder, const std::string &directory);
  void visit_file(const DirWalk &walk, const FindEntry &entry) override;
  void visit_directory(const DirWalk &walk, const FindEntry &entry, int depth) override;

  static const int kScanDepth = 32;

private:
  IniDBBuilderPackage &builder_;
  // The directory's text with its separator: what every walked path begins with.
  std::string prefix_;
};

// True when the directory holds a catalogue for the architecture is_64bit says; false after the archives
// found have been added to the package database (an empty catalogue taken for none is logged).
bool scan_local_directory(const std::string &directory, bool is_64bit);
