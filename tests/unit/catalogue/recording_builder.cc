#include "recording_builder.h"

#include "packages/package_requirement.h"

void RecordingBuilder::set_operator(const PackageOperator &op) { record("set_operator", {op.text()}); }

void RecordingBuilder::record(const char *name, const std::vector<std::string> &arguments) {
  std::string call = std::string(name) + "(";
  for (size_t i = 0; i < arguments.size(); ++i)
    call += (i ? "," : "") + arguments[i];
  calls.push_back(call + ")");
}

std::string RecordingBuilder::hex(const unsigned char *digest) {
  return hex(std::string(reinterpret_cast<const char *>(digest), 16));
}

std::string RecordingBuilder::hex(const std::string &octets) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : octets) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}
