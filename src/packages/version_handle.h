// A shared reference to a version record. Records count the handles that refer to them and are
// destroyed with the last one; the default handle refers to the one process-wide null record,
// which stands for "no version" and is never destroyed.
#pragma once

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

  // False for the null handle and for any record with an empty name.
  explicit operator bool() const;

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
  void acquire();
  void release();
  // nullptr stands for the null record, whose count is never touched: it lives for the process
  // and may be referred to from any thread.
  _packageversion *record_ = nullptr;
};
