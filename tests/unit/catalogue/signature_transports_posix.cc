// The native build has no transports of its own: the signature tests read file:// URLs from disk
// and serve every other URL from scripted_downloads.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "net/netio.h"
#include "net/transports.h"
#include "signature_test_support.h"

// Content by full URL, shared by the whole test program: an entry stays until a test removes it.
std::map<std::string, std::string> scripted_downloads;

namespace {

// Holds the whole content from the start and hands it out piece by piece. A URL that was not found
// has ok() false, no content and a size of 0.
class ContentTransport : public NetIO {
public:
  ContentTransport(const std::string &url, bool found, std::string content)
      : NetIO(url), found_(found), content_(std::move(content)) {
    // Reads the member, because the parameter has been moved from by now.
    file_size = static_cast<int64_t>(content_.size());
  }
  bool ok() override { return found_; }
  int64_t read(char *buffer, size_t count) override {
    // sent_ never passes the size, so the subtraction cannot wrap. Ten octets read four at a time
    // give 4, 4, 2 and then 0.
    const size_t take = std::min(count, content_.size() - sent_);
    content_.copy(buffer, take, sent_);
    sent_ += take;
    return static_cast<int64_t>(take);
  }

private:
  bool found_;
  std::string content_;
  size_t sent_ = 0;
};

std::unique_ptr<NetIO> scripted(const std::string &url) {
  auto found = scripted_downloads.find(url);
  return std::make_unique<ContentTransport>(url, found != scripted_downloads.end(),
                                            found != scripted_downloads.end() ? found->second : "");
}

} // namespace

std::unique_ptr<NetIO> make_http_transport(const std::string &url) { return scripted(url); }
std::unique_ptr<NetIO> make_ftp_transport(const std::string &url) { return scripted(url); }
std::unique_ptr<NetIO> make_system_transport(const std::string &url) { return scripted(url); }

std::unique_ptr<NetIO> make_file_transport(const std::string &url) {
  const std::string path = url.compare(0, 7, "file://") == 0 ? url.substr(7) : url;
  std::ifstream in(path, std::ios::binary);
  // Kept apart from the content, so that an empty file still counts as found.
  const bool opened = in.is_open();
  std::ostringstream content;
  if (opened)
    content << in.rdbuf();
  return std::make_unique<ContentTransport>(url, opened, content.str());
}
