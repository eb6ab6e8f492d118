#include "packages/package_requirement.h"

const PackageOperator PackageOperator::equal(PackageOperator::Equal);
const PackageOperator PackageOperator::less(PackageOperator::Less);
const PackageOperator PackageOperator::greater(PackageOperator::Greater);
const PackageOperator PackageOperator::less_equal(PackageOperator::LessEqual);
const PackageOperator PackageOperator::greater_equal(PackageOperator::GreaterEqual);

bool PackageOperator::holds(int comparison) const {
  switch (code_) {
  case Equal:
    return comparison == 0;
  case Less:
    return comparison < 0;
  case Greater:
    return comparison > 0;
  case LessEqual:
    return comparison <= 0;
  case GreaterEqual:
    return comparison >= 0;
  }
  return false;
}

const char *PackageOperator::text_for(int code) {
  switch (code) {
  case Equal:
    return "==";
  case Less:
    return "<";
  case Greater:
    return ">";
  case LessEqual:
    return "<=";
  case GreaterEqual:
    return ">=";
  }
  return "Unknown operator";
}

std::ostream &operator<<(std::ostream &out, const PackageRequirement &requirement) {
  out << requirement.package_name();
  if (requirement.op())
    out << " " << requirement.op()->text() << " " << requirement.version();
  return out;
}
