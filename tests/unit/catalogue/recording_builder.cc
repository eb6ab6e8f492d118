/*
 * Turns each call into text such as "set_version(1.0)" and digests into hexadecimal, so that tests
 * can compare raw octets as plain strings.
 */
#include "recording_builder.h"

#include "frame/text.h"
#include "packages/package_requirement.h"

void RecordingBuilder::set_operator(const PackageOperator &op) { record("set_operator", {op.text()}); }

void RecordingBuilder::record(const char *name, const std::vector<std::string> &arguments) {
  std::string call = std::string(name) + "(";
  for (size_t i = 0; i < arguments.size(); ++i)
    call += (i ? "," : "") + arguments[i];
  calls.push_back(call + ")");
}

std::string RecordingBuilder::hex(const unsigned char *digest) {
  // The pointer carries no length; an MD5 digest has 16 octets.
  return hex(std::string(reinterpret_cast<const char *>(digest), 16));
}

std::string RecordingBuilder::hex(const std::string &octets) { return hex_text(octets.data(), octets.size()); }
