// The catalogues of an install from the local package directory: every architecture catalogue in
// the directory's mirror directories (and one directly below it), parsed with the site its mirror
// directory names. They are not signature-checked: they were checked when they were fetched.
#pragma once

#include <cstddef>
#include <string>

#include "catalogue/newest_catalogue_seen.h"
#include "io/dirwalk.h"

class IniDBBuilderPackage;
class IniParseFeedback;

class IniParseFindVisitor : public FindVisitor {
public:
  // local_dir_length: the length of the local package directory's text, which every path the
  // walk produces begins with.
  IniParseFindVisitor(IniDBBuilderPackage &builder, IniParseFeedback &feedback, size_t local_dir_length);

  void visit_file(const DirWalk &walk, const FindEntry &entry) override;

  // Catalogues parsed without error.
  int count() const { return count_; }
  // The newest of the catalogues walked.
  const NewestCatalogue &newest() const { return newest_; }

private:
  IniDBBuilderPackage &builder_;
  IniParseFeedback &feedback_;
  size_t local_dir_length_;
  int count_ = 0;
  NewestCatalogue newest_;
};

// The site a local catalogue's directory path stands for: the mirror directory's name between
// the local package directory and the directory of the architecture is_64bit says, unescaped;
// empty for a catalogue directly below the local package directory.
std::string site_of_local_catalogue(const std::string &directory, size_t local_dir_length, bool is_64bit);
