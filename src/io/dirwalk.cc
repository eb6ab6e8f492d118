/*
 * Gives a walked path its final separator, so that entry names can be appended directly, and
 * recurses through the visitor until depth reaches 0.
 */
#include "io/dirwalk.h"

DirWalk::DirWalk(const std::string &path) : path_(path) {
  if (path_.empty() || (path_.back() != '/' && path_.back() != '\\'))
    path_ += '/';
}

DirWalk::~DirWalk() { close_search(); }

void FindVisitor::visit_file(const DirWalk &, const FindEntry &) {}

void FindVisitor::visit_directory(const DirWalk &walk, const FindEntry &entry, int depth) {
  if (depth <= 0)
    return;
  DirWalk subdirectory(walk.path() + entry.name);
  subdirectory.walk(*this, depth - 1);
}
