#include "packages/zelpackage.h"

#include "frame/log.h"
#include "io/compress.h"
#include "packages/file_list.h"

zelpackage::zelpackage(const std::string &name, package_type_t type) : name_(name), type_(type) {}

zelpackage::zelpackage(const std::string &name, const std::string &file_name, const std::string &canonical_version,
                       int status, package_type_t type)
    : name_(name), file_name_(file_name), status_(status), type_(type) {
  set_canonical_version(canonical_version);
}

// An open file list is closed with the record, so no stream outlives it.
zelpackage::~zelpackage() = default;

void zelpackage::set_canonical_version(const std::string &version) {
  canonical_version_ = version;
  size_t dash = version.rfind('-');
  if (dash == std::string::npos) {
    vendor_version_ = version;
    package_release_ = "0";
  } else {
    vendor_version_ = version.substr(0, dash);
    package_release_ = version.substr(dash + 1);
  }
}

std::string zelpackage::first_file() {
  list_.reset();
  std::unique_ptr<io_stream> raw = io_stream::open(file_list_url(name_), "rb", 0);
  if (!raw)
    return "";
  list_ = compress::decompress(raw);
  if (!list_)
    return "";
  std::string line;
  if (!read_list_line(line)) {
    Log(LogLevel::Plain) << "Corrupt package listing for " << name_ << ", can't uninstall old files." << end_log;
    return "";
  }
  return line;
}

std::string zelpackage::next_file() {
  std::string line;
  read_list_line(line);
  return line;
}

void zelpackage::remove_file_list() {
  list_.reset();
  io_stream::remove(file_list_url(name_));
}

bool zelpackage::read_list_line(std::string &line) {
  char buffer[line_capacity];
  if (!list_ || !list_->gets(buffer, sizeof buffer))
    return false;
  line = buffer;
  return true;
}
