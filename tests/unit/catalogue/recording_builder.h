// A builder for tests that records each call it receives as one line of text.
#pragma once

#include <string>
#include <vector>

#include "catalogue/ini_db_builder.h"

// Each override passes its own name and its arguments, in the order received, to record(), which
// adds one entry to calls. Text goes in as given, numbers as decimal digits and digests as
// hexadecimal, so a test can compare the whole list with expected strings. Nothing is checked or
// merged: a repeated call leaves an entry of its own.
class RecordingBuilder : public IniDBBuilder {
public:
  void set_timestamp(const std::string &text) override { record("set_timestamp", {text}); }
  void set_setup_version(const std::string &text) override { record("set_setup_version", {text}); }
  void begin_package(const std::string &name) override { record("begin_package", {name}); }
  void set_version(const std::string &text) override { record("set_version", {text}); }
  void set_short_description(const std::string &text) override { record("set_short_description", {text}); }
  void set_long_description(const std::string &text) override { record("set_long_description", {text}); }
  void set_install_file(const std::string &path) override { record("set_install_file", {path}); }
  void set_source_file(const std::string &path, const std::string &size) override {
    record("set_source_file", {path, size});
  }
  // The digest is raw octets that may include zeros, so it is turned into hexadecimal before it is
  // joined with the size and the name.
  void add_listed_file(const unsigned char *digest, const std::string &size, const std::string &name) override {
    record("add_listed_file", {hex(digest), size, name});
  }
  // A trust of 3 is recorded as "begin_trust_section(3)".
  void begin_trust_section(int trust) override { record("begin_trust_section", {std::to_string(trust)}); }
  void add_category(const std::string &name) override { record("add_category", {name}); }
  // An empty argument list still leaves the parentheses: "begin_depends()".
  void begin_depends() override { record("begin_depends", {}); }
  void begin_predepends() override { record("begin_predepends", {}); }
  void set_priority(const std::string &text) override { record("set_priority", {text}); }
  void set_installed_size(const std::string &text) override { record("set_installed_size", {text}); }
  void set_maintainer(const std::string &text) override { record("set_maintainer", {text}); }
  void set_architecture(const std::string &text) override { record("set_architecture", {text}); }
  void set_install_size(const std::string &text) override { record("set_install_size", {text}); }
  void set_install_md5(const unsigned char *digest) override { record("set_install_md5", {hex(digest)}); }
  void set_source_md5(const unsigned char *digest) override { record("set_source_md5", {hex(digest)}); }
  // Unlike the MD5 calls, which get a bare pointer, this one gets a string that carries its own
  // length, so the digest may have any size.
  void set_install_strong_digest(const std::string &octets) override {
    record("set_install_strong_digest", {hex(octets)});
  }
  void set_source_strong_digest(const std::string &octets) override {
    record("set_source_strong_digest", {hex(octets)});
  }
  void begin_recommends() override { record("begin_recommends", {}); }
  void begin_suggests() override { record("begin_suggests", {}); }
  void begin_replaces() override { record("begin_replaces", {}); }
  void begin_conflicts() override { record("begin_conflicts", {}); }
  void begin_provides() override { record("begin_provides", {}); }
  void begin_build_depends() override { record("begin_build_depends", {}); }
  void begin_binaries() override { record("begin_binaries", {}); }
  void add_description_line(const std::string &text) override { record("add_description_line", {text}); }
  void set_source_package(const std::string &name) override { record("set_source_package", {name}); }
  void set_source_package_version(const std::string &text) override { record("set_source_package_version", {text}); }
  void begin_alternatives() override { record("begin_alternatives", {}); }
  void add_alternative(const std::string &name) override { record("add_alternative", {name}); }
  // Defined in the .cc file, which includes packages/package_requirement.h for the operator's
  // text().
  void set_operator(const PackageOperator &op) override;
  void set_operator_version(const std::string &text) override { record("set_operator_version", {text}); }
  void set_message(const std::string &id, const std::string &text) override { record("set_message", {id, text}); }
  void set_autodep(const std::string &first, const std::string &second) override {
    record("set_autodep", {first, second});
  }

  // "name(argument,argument)" per call, in order.
  std::vector<std::string> calls;

private:
  // Joins the arguments with commas and does not escape them, so one argument "a,b" and two
  // arguments "a" and "b" look the same in the entry.
  void record(const char *name, const std::vector<std::string> &arguments);
  // Reads exactly 16 octets, so the caller must pass a whole MD5 digest; null is not checked for.
  static std::string hex(const unsigned char *digest);
  static std::string hex(const std::string &octets);
};
