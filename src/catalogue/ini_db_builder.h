// The receiver of the catalogue reader: one call per element it recognises.
#pragma once

#include <cstdint>
#include <string>

class PackageOperator;

class IniDBBuilder {
public:
  virtual ~IniDBBuilder() = default;
  virtual void set_timestamp(const std::string &text) = 0;
  virtual void set_setup_version(const std::string &text) = 0;
  virtual void begin_package(const std::string &name) = 0;
  virtual void set_version(const std::string &text) = 0;
  virtual void set_short_description(const std::string &text) = 0;
  virtual void set_long_description(const std::string &text) = 0;
  virtual void set_install_file(const std::string &path) = 0;
  virtual void set_source_file(const std::string &path, const std::string &size) = 0;
  // digest: 16 octets.
  virtual void add_listed_file(const unsigned char *digest, const std::string &size, const std::string &name) = 0;
  // 1 prev, 2 curr, 3 test.
  virtual void begin_trust_section(int trust) = 0;
  virtual void add_category(const std::string &name) = 0;
  virtual void begin_depends() = 0;
  virtual void begin_predepends() = 0;
  virtual void set_priority(const std::string &text) = 0;
  virtual void set_installed_size(const std::string &text) = 0;
  virtual void set_maintainer(const std::string &text) = 0;
  virtual void set_architecture(const std::string &text) = 0;
  virtual void set_install_size(const std::string &text) = 0;
  virtual void set_install_md5(const unsigned char *digest) = 0;
  virtual void set_source_md5(const unsigned char *digest) = 0;
  // The SHA-256 (32 octets) or SHA-512 (64 octets) digest of the binary or the source archive.
  virtual void set_install_strong_digest(const std::string &octets) = 0;
  virtual void set_source_strong_digest(const std::string &octets) = 0;
  virtual void begin_recommends() = 0;
  virtual void begin_suggests() = 0;
  virtual void begin_replaces() = 0;
  virtual void begin_conflicts() = 0;
  virtual void begin_provides() = 0;
  virtual void begin_build_depends() = 0;
  virtual void begin_binaries() = 0;
  virtual void add_description_line(const std::string &text) = 0;
  virtual void set_source_package(const std::string &name) = 0;
  virtual void set_source_package_version(const std::string &text) = 0;
  virtual void begin_alternatives() = 0;
  virtual void add_alternative(const std::string &name) = 0;
  virtual void set_operator(const PackageOperator &op) = 0;
  virtual void set_operator_version(const std::string &text) = 0;
  virtual void set_message(const std::string &id, const std::string &text) = 0;
  virtual void set_autodep(const std::string &first, const std::string &second) = 0;

  // The last "setup-timestamp:", "arch:", "release:" and "setup-version:" values read; they are
  // kept from one catalogue to the next.
  uint32_t timestamp = 0;
  std::string arch;
  std::string release;
  std::string setup_version;
  // The site whose catalogue is being read; stored with every package file it declares.
  std::string site;
};
