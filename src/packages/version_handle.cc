#include "packages/version_handle.h"

#include <utility>

#include "frame/text.h"
#include "packages/package_version.h"

VersionHandle::VersionHandle(_packageversion *record) {
  if (record && record != &_defaultversion::instance())
    bits_ = reinterpret_cast<uintptr_t>(record) | (record->name().empty() ? 0 : kNamed);
  acquire();
}

VersionHandle::VersionHandle(const VersionHandle &other) : bits_(other.bits_) { acquire(); }

VersionHandle &VersionHandle::operator=(const VersionHandle &other) {
  // Through a copy, so that assigning a handle to itself never destroys the record.
  VersionHandle copy(other);
  std::swap(bits_, copy.bits_);
  return *this;
}

VersionHandle::~VersionHandle() { release(); }

_packageversion *VersionHandle::record() const {
  _packageversion *record = counted();
  return record ? record : &_defaultversion::instance();
}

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
  if (_packageversion *record = counted())
    ++record->references_;
}

void VersionHandle::release() {
  _packageversion *record = counted();
  bits_ = 0;
  if (record && --record->references_ == 0)
    delete record;
}
