// A dependency on a package, optionally limited by a version condition such as ">= 4.1".
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "packages/interned_text.h"

// The five version conditions; there is one process-wide constant of each.
class PackageOperator {
public:
  enum Code { Equal = 0, Less = 1, Greater = 2, LessEqual = 3, GreaterEqual = 4 };

  static const PackageOperator equal, less, greater, less_equal, greater_equal;

  Code code() const { return code_; }
  // "==", "<", ">", "<=" or ">=".
  const char *text() const { return text_for(code_); }
  // comparison is negative, zero or positive as the candidate version is less than, equal to or
  // greater than the required one.
  bool holds(int comparison) const;

  // "Unknown operator" for any code other than the five.
  static const char *text_for(int code);

private:
  explicit PackageOperator(Code code) : code_(code) {}
  PackageOperator(const PackageOperator &) = delete;
  PackageOperator &operator=(const PackageOperator &) = delete;
  Code code_;
};

class PackageRequirement {
public:
  explicit PackageRequirement(const std::string &package_name = "")
      : package_name_(&interned_text(package_name)) {}

  const std::string &package_name() const { return *package_name_; }
  void set_package_name(const std::string &name) { package_name_ = &interned_text(name); }
  // nullptr when there is no version condition.
  const PackageOperator *op() const { return op_; }
  void set_operator(const PackageOperator *op) { op_ = op; }
  // Empty when there is no version condition.
  const std::string &version() const { return *version_; }
  void set_version(const std::string &version) { version_ = &interned_text(version); }

private:
  // The process's one copy of the name: many requirements name the same few packages.
  const std::string *package_name_;
  const PackageOperator *op_ = nullptr;
  // Shared the same way: conditions repeat few version texts.
  const std::string *version_ = &interned_text(std::string());
};

// Satisfied when any one member is. Records own their groups by value, so a pointer to a member
// stays valid only until the next member is added to the same group.
typedef std::vector<PackageRequirement> PackageRequirementGroup;
// Every group is required.
typedef std::vector<PackageRequirementGroup> PackageDependencyList;

// "bash", or with a condition "bash >= 4.1".
std::ostream &operator<<(std::ostream &out, const PackageRequirement &requirement);
