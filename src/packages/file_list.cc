/*
 * Writes a package's file list through a gzip compressor and reads it back through
 * compress::decompress. The constructor of FileListWriter opens the file and lays the compressor
 * over it, and add sends one line at a time.
 */
#include "packages/file_list.h"

#include "io/compress.h"
#include "io/compress_gz.h"
#include "io/io_stream.h"

std::string file_list_url(const std::string &package_name) {
  return "zelfile:///etc/setup/" + package_name + ".lst.gz";
}

std::vector<std::string> read_file_list(const std::string &url) {
  std::vector<std::string> list;
  std::unique_ptr<io_stream> raw = io_stream::open(url, "rb", 0);
  std::unique_ptr<io_stream> text = raw ? compress::decompress(raw) : nullptr;
  char line[4096];
  while (text && text->gets(line, sizeof line) && *line)
    list.push_back(line);
  return list;
}

FileListWriter::FileListWriter(const std::string &package_name, const std::string &suffix) : status_(CannotCreate) {
  const std::string url = file_list_url(package_name) + suffix;
  io_stream::mkpath_p(PATH_TO_FILE, url, 0755);
  std::unique_ptr<io_stream> file = io_stream::open(url, "wb", 0644);
  if (!file)
    return;
  // list_ stays set only while status_ is Writing, so add needs to test nothing else.
  list_.reset(new compress_gz(std::move(file), "w9"));
  if (list_->error()) {
    list_.reset();
    status_ = CannotCompress;
    return;
  }
  status_ = Writing;
}

// Defined here because destroying list_ needs the complete io_stream, which the header only
// declares.
FileListWriter::~FileListWriter() = default;

bool FileListWriter::add(const std::string &member) {
  if (!list_)
    return false;
  std::string line = member + "\n";
  return list_->write(line.data(), line.size()) == static_cast<int64_t>(line.size());
}
