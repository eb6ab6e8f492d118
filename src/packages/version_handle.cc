#include "packages/version_handle.h"

#include <utility>

#include "frame/text.h"
#include "packages/package_version.h"

VersionHandle::VersionHandle(_packageversion *record)
    : record_(record == &_defaultversion::instance() ? nullptr : record) {
  acquire();
}

VersionHandle::VersionHandle(const VersionHandle &other) : record_(other.record_) { acquire(); }

VersionHandle &VersionHandle::operator=(const VersionHandle &other) {
  // Through a copy, so that assigning a handle to itself never destroys the record.
  VersionHandle copy(other);
  std::swap(record_, copy.record_);
  return *this;
}

VersionHandle::~VersionHandle() { release(); }

_packageversion *VersionHandle::record() const { return record_ ? record_ : &_defaultversion::instance(); }

VersionHandle::operator bool() const { return !record()->name().empty(); }

bool VersionHandle::operator==(const VersionHandle &other) const {
  if (record() == other.record())
    return true;
  return record()->name() == other->name() && record()->canonical_version() == other->canonical_version();
}

bool VersionHandle::operator<(const VersionHandle &other) const {
  int by_name = casecompare(record()->name(), other->name());
  if (by_name != 0)
    return by_name < 0;
  return casecompare(record()->canonical_version(), other->canonical_version()) < 0;
}

void VersionHandle::acquire() {
  if (record_)
    ++record_->references_;
}

void VersionHandle::release() {
  if (record_ && --record_->references_ == 0)
    delete record_;
  record_ = nullptr;
}
