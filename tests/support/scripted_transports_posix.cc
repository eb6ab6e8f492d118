// The scripted transports of the native tests (see scripted_transports.h).
#include "scripted_transports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "transports/netio.h"
#include "transports/transfer_failure.h"
#include "transports/transports.h"

// The transports only read peers and append to asked; entries stay from one test to the next until
// a test clears them.
std::map<std::string, Peer> peers;
std::vector<std::pair<std::string, int64_t>> asked;
std::string last_factory;

namespace {

// A "file://" URL that no test scripted is the file on disk as it is now, in small pieces.
bool read_from_disk(const std::string &url, Peer &peer) {
  if (url.compare(0, 7, "file://") != 0)
    return false;
  std::ifstream in(url.substr(7), std::ios::binary);
  if (!in)
    return false;
  std::ostringstream content;
  content << in.rdbuf();
  const std::string bytes = content.str();
  // 2500 bytes become pieces of 1024, 1024 and 452. An empty file gives no piece at all, so its
  // first read reports the end.
  for (size_t at = 0; at < bytes.size(); at += 1024)
    peer.pieces.push_back(bytes.substr(at, 1024));
  return true;
}

class ScriptedTransport : public NetIO {
public:
  ScriptedTransport(const std::string &url, int64_t from) : NetIO(url) {
    // Recorded before the peer is looked up, so attempts that fail to open are listed too.
    asked.emplace_back(url, from);
    // A scripted failure wins over everything, and a refused range counts only when from is above
    // 0. The disk is tried only for a URL without a peer. In the failing cases peer_ stays null,
    // which is what makes ok() false.
    auto found = peers.find(url);
    if (found != peers.end() && !found->second.failure.empty())
      TransferFailure() << found->second.failure;
    else if (found != peers.end() && from > 0 && !found->second.range_failure.empty())
      TransferFailure() << found->second.range_failure;
    else if (found != peers.end())
      peer_ = &found->second;
    else if (read_from_disk(url, from_disk_))
      peer_ = &from_disk_;
    if (peer_)
      file_size = peer_->announced;
    // A peer without ranges ignores from and starts at its first byte; offset is then left as the
    // base class set it, which differs from a resumed transfer.
    if (peer_ && peer_->ranges && from > 0)
      skip(from);
  }
  bool ok() override { return peer_ != nullptr; }
  // A piece larger than the reader's buffer goes out over several reads.
  int64_t read(char *buffer, size_t count) override {
    // Needs ok() to be true, since peer_ is used unchecked. Once the pieces are used up, every
    // further read gives the same 0 or -1. An empty piece would also return 0 and look like the
    // end, so scripted pieces must hold at least one byte.
    if (next_ == peer_->pieces.size())
      return peer_->error_at_end ? -1 : 0;
    const std::string &piece = peer_->pieces[next_];
    // A piece of 10 bytes read with a count of 4 goes out as 4, 4 and 2; one read never joins two
    // pieces.
    const size_t take = std::min(count, piece.size() - offset_);
    piece.copy(buffer, take, offset_);
    offset_ += take;
    if (offset_ == piece.size()) {
      ++next_;
      offset_ = 0;
    }
    return static_cast<int64_t>(take);
  }

private:
  // The rest of the file from byte from on.
  void skip(int64_t from) {
    // Set first, because the loop uses from up. With pieces "abc" and "defg" and from 5, "abc" is
    // dropped, 2 remain, and the next read gives "fg". A start at or past the end drops all
    // pieces, so the first read ends at once.
    offset = from;
    for (; next_ < peer_->pieces.size() && from >= static_cast<int64_t>(peer_->pieces[next_].size()); ++next_)
      from -= static_cast<int64_t>(peer_->pieces[next_].size());
    offset_ = static_cast<size_t>(from);
  }

  // Points into peers or at from_disk_, so a test must not erase the peer while its transport
  // lives; adding others to the map does no harm.
  Peer *peer_ = nullptr;
  Peer from_disk_;
  size_t next_ = 0;
  size_t offset_ = 0;
};

std::unique_ptr<NetIO> made_by(const char *factory, const std::string &url, int64_t from) {
  last_factory = factory;
  return std::make_unique<ScriptedTransport>(url, from);
}

} // namespace

std::unique_ptr<NetIO> make_http_transport(const std::string &url, const ConnectionSettings &, int64_t from) {
  return made_by("http", url, from);
}
std::unique_ptr<NetIO> make_ftp_transport(const std::string &url, const ConnectionBounds &, int64_t from) {
  return made_by("ftp", url, from);
}
std::unique_ptr<NetIO> make_system_transport(const std::string &url, const ConnectionBounds &, int64_t from) {
  return made_by("system", url, from);
}
std::unique_ptr<NetIO> make_file_transport(const std::string &url) { return made_by("file", url, 0); }
