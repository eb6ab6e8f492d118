// The version record of every real version, installed or offered by a catalogue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/io_stream.h"
#include "packages/interned_text.h"
#include "packages/package_version.h"

class zelpackage : public _packageversion {
public:
  // A version met in a catalogue; its version text follows.
  zelpackage(const std::string &name, package_type_t type);
  // A version read from the installed database.
  zelpackage(const std::string &name, const std::string &file_name, const std::string &canonical_version,
             int status, package_type_t type);
  ~zelpackage() override;

  // Records of this class lie in a pool of their own (see RecordPool), so that the versions of one
  // package lie side by side; records of derived classes, which are larger, come from the heap.
  static void *operator new(size_t size);
  static void operator delete(void *record, size_t size);

  // Both parts are cut from the canonical version when asked for, so a record holds the text once.
  std::string vendor_version() const override;
  std::string package_release() const override;
  // The vendor version and the package release are the parts before and after its last "-".
  void set_canonical_version(const std::string &version) override;
  int status() const override { return status_; }
  package_type_t type() const override { return static_cast<package_type_t>(type_); }
  std::string first_file() override;
  std::string next_file() override;
  const std::string &short_description() const override { return descriptions_or_none().short_text; }
  void set_short_description(const std::string &text) override;
  const std::string &long_description() const override { return descriptions_or_none().long_text; }
  void set_long_description(const std::string &text) override;
  void set_autodep_pattern(const std::string &pattern) override { seldom_used().autodep_pattern = pattern; }
  void set_picked_flag(bool flag) override { picked = flag; }
  void remove_file_list() override;
  void add_script(const std::string &path) override { seldom_used().scripts.push_back(path); }
  const std::vector<std::string> &scripts() const override;

  // The archive file name recorded in the installed database; empty for catalogue versions.
  const std::string &file_name() const;
  // The first value of the catalogue's "autodep:" line; kept only.
  const std::string &autodep_pattern() const;

  // The longest file-list line returned, plus its terminating zero.
  static const size_t line_capacity = 4096;

private:
  // One line of the open file list; false when there is none.
  bool read_list_line(std::string &line);

  // The type in one byte beside the status, both in the room of one word.
  unsigned char type_;
  int status_ = 1;

  // Fields that few records fill (installed records, scripts, "autodep:"), kept apart so that the
  // many versions a catalogue offers do without their room.
  struct SeldomUsed {
    std::string file_name;
    std::string autodep_pattern;
    std::vector<std::string> scripts;
  };
  SeldomUsed &seldom_used();
  // The record's fields, or empty ones when it has none.
  const SeldomUsed &seldom_used_or_none() const;
  std::unique_ptr<SeldomUsed> seldom_used_;
  // Only the version a catalogue stanza describes has descriptions; its prev and test versions
  // and every source version do without their room.
  struct Descriptions {
    std::string short_text;
    std::string long_text;
  };
  // The record's descriptions, or empty ones when it has none.
  const Descriptions &descriptions_or_none() const;
  Descriptions &fill_descriptions();
  std::unique_ptr<Descriptions> descriptions_;
  // The decompressing reader of the file list while one is open; it owns the file's stream.
  std::unique_ptr<io_stream> list_;
};
