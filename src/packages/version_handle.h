// A shared reference to a version record. Records count the handles that refer to them and are
// destroyed with the last one; the default handle refers to the one process-wide null record,
// which stands for "no version" and is never destroyed.
#pragma once

#include <cstdint>

class _packageversion;

class VersionHandle {
public:
  VersionHandle() = default;
  // Refers to record, or to the null record when record is nullptr. A new record starts with no
  // references, so VersionHandle(new zelpackage(...)) makes the handle its only owner.
  explicit VersionHandle(_packageversion *record);
  VersionHandle(const VersionHandle &other);
  VersionHandle &operator=(const VersionHandle &other);
  ~VersionHandle();

  // False for the null handle and for any record with an empty name. Answered by the handle
  // alone: walks over every package of a catalogue ask it of each, and reading each record would
  // cost a cache miss apiece.
  explicit operator bool() const { return (bits_ & kNamed) != 0; }

  // Never nullptr.
  _packageversion *operator->() const { return record(); }
  _packageversion &operator*() const { return *record(); }
  _packageversion *record() const;

  // The same record, or the same name and canonical version text (compared exactly).
  bool operator==(const VersionHandle &other) const;
  bool operator!=(const VersionHandle &other) const { return !(*this == other); }
  // The order of version sets: name, then canonical version text, both compared as text ignoring
  // letter case. Not the version ordering of compare_versions: 1.10-1 comes before 1.9-1.
  bool operator<(const VersionHandle &other) const;

private:
  // Set in bits_ when the record has a name, which a record never changes. Records are aligned to
  // at least eight bytes, so the lowest bit of their address is free.
  static const uintptr_t kNamed = 1;
  _packageversion *counted() const { return reinterpret_cast<_packageversion *>(bits_ & ~kNamed); }
  void acquire();
  void release();
  // The record's address and the kNamed bit; 0 stands for the null record, whose count is never
  // touched: it lives for the process and may be referred to from any thread.
  uintptr_t bits_ = 0;
};
