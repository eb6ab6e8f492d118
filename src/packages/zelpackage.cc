#include "packages/zelpackage.h"

#include "frame/log.h"
#include "io/compress.h"
#include "packages/file_list.h"
#include "packages/record_pool.h"
#include "packages/version_compare.h"

namespace {

RecordPool &version_pool() {
  // Never destroyed: records held by the process-wide database outlive static destruction order.
  // On half lines rather than whole ones: a record then takes no more room than the heap would
  // give it, and the first 64 bytes of every other record still share one line.
  static RecordPool *const pool = new RecordPool(sizeof(zelpackage), RecordPool::kLine / 2);
  return *pool;
}

} // namespace

void *zelpackage::operator new(size_t size) {
  return size == sizeof(zelpackage) ? version_pool().allocate() : ::operator new(size);
}

void zelpackage::operator delete(void *record, size_t size) {
  if (size == sizeof(zelpackage))
    version_pool().release(record);
  else
    ::operator delete(record);
}

zelpackage::zelpackage(const std::string &name, package_type_t type) : type_(type) { name_ = &interned_text(name); }

zelpackage::zelpackage(const std::string &name, const std::string &file_name, const std::string &canonical_version,
                       int status, package_type_t type)
    : type_(type), status_(status) {
  name_ = &interned_text(name);
  if (!file_name.empty())
    seldom_used().file_name = file_name;
  set_canonical_version(canonical_version);
}

zelpackage::SeldomUsed &zelpackage::seldom_used() {
  if (!seldom_used_)
    seldom_used_ = std::make_unique<SeldomUsed>();
  return *seldom_used_;
}

const zelpackage::SeldomUsed &zelpackage::seldom_used_or_none() const {
  static const SeldomUsed none;
  return seldom_used_ ? *seldom_used_ : none;
}

const zelpackage::Descriptions &zelpackage::descriptions_or_none() const {
  static const Descriptions none;
  return descriptions_ ? *descriptions_ : none;
}

zelpackage::Descriptions &zelpackage::fill_descriptions() {
  if (!descriptions_)
    descriptions_ = std::make_unique<Descriptions>();
  return *descriptions_;
}

// An empty text makes no room for descriptions.
void zelpackage::set_short_description(const std::string &text) {
  if (descriptions_ || !text.empty())
    fill_descriptions().short_text = text;
}

void zelpackage::set_long_description(const std::string &text) {
  if (descriptions_ || !text.empty())
    fill_descriptions().long_text = text;
}

const std::string &zelpackage::file_name() const { return seldom_used_or_none().file_name; }

const std::string &zelpackage::autodep_pattern() const { return seldom_used_or_none().autodep_pattern; }

const std::vector<std::string> &zelpackage::scripts() const { return seldom_used_or_none().scripts; }

// An open file list is closed with the record, so no stream outlives it.
zelpackage::~zelpackage() = default;

void zelpackage::set_canonical_version(const std::string &version) { canonical_version_ = &interned_text(version); }

std::string zelpackage::vendor_version() const { return vendor_part(*canonical_version_); }

std::string zelpackage::package_release() const { return release_part(*canonical_version_); }

std::string zelpackage::first_file() {
  list_.reset();
  std::unique_ptr<io_stream> raw = io_stream::open(file_list_url(name()), "rb", 0);
  if (!raw)
    return "";
  list_ = compress::decompress(raw);
  if (!list_)
    return "";
  std::string line;
  if (!read_list_line(line)) {
    Log(LogLevel::Plain) << "Corrupt package listing for " << name() << ", can't uninstall old files." << end_log;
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
  io_stream::remove(file_list_url(name()));
}

bool zelpackage::read_list_line(std::string &line) {
  char buffer[line_capacity];
  if (!list_)
    return false;
  // A list read to its end is closed: an open handle would keep an upgrade from renaming the new
  // list over it.
  if (!list_->gets(buffer, sizeof buffer)) {
    list_.reset();
    return false;
  }
  line = buffer;
  return true;
}
