#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frame/messages.h"
#include "frame/text.h"
#include "io/filename.h"
#include "io/long_path.h"
#include "io/native_file.h"
#include "transports/netio.h"
#include "transports/transports.h"

namespace {

// As the file stream layer reads "file://" URLs: the text after the scheme is the native path.
std::string native_path_of(const std::string &url) {
  const std::string prefix = "file://";
  if (url.size() >= prefix.size() && ascii_lower(url.substr(0, prefix.size())) == prefix)
    return url.substr(prefix.size());
  return url;
}

class NetIO_File : public NetIO {
public:
  explicit NetIO_File(const std::string &url) : NetIO(url) {
    const std::string native = native_path_of(url);
    const std::wstring long_form = long_path(native);
    errno = 0;
    file_ = long_form.empty() ? nullptr : native_open(long_form, "rb", 0644);
    if (file_) {
      file_size = static_cast<int64_t>(size_of_url("file://" + native));
      return;
    }
    const char *why = errno ? std::strerror(errno) : "(unknown error)";
    note(msg::cannot_read, native.c_str(), why);
  }
  ~NetIO_File() override {
    if (file_)
      std::fclose(file_);
  }
  bool ok() override { return file_ != nullptr; }
  // A failed read is an error, never an early end.
  int64_t read(char *buffer, size_t count) override {
    const size_t got = std::fread(buffer, 1, count, file_);
    if (got == 0 && std::ferror(file_))
      return -1;
    return static_cast<int64_t>(got);
  }

private:
  std::FILE *file_ = nullptr;
};

} // namespace

std::unique_ptr<NetIO> make_file_transport(const std::string &url) { return std::make_unique<NetIO_File>(url); }
