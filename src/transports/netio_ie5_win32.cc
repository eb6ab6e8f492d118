// NetIO_IE5: http://, https:// and ftp:// through the system's internet library (WinINet), so that
// the system's proxy settings apply.
//
// WinINet under Wine ignores its timeout options and does not return when the handle is closed
// from another thread, so every call that waits on the network (the open, a re-send, a read) runs
// on the transport's own helper thread and the transport waits for it only as long as the bound
// allows. A helper that overruns its bound is abandoned: it finishes its call whenever the library
// returns, closes the request handle and ends. Everything it touches lives in state it shares with
// the transport, never in the transport itself, so an abandoned helper outliving its transport
// harms nothing.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "io/filename_escape.h"
#include "io/url_user_info.h"
#include "transports/credentials.h"
#include "transports/http_reply.h"
#include "transports/http_request.h"
#include "transports/netio.h"
#include "transports/transfer_failure.h"
#include "transports/transports.h"
#include "transports/unreachable_hosts.h"

namespace {

const char kAgent[] = "Zelvan Setup";
const DWORD kOpenFlags = INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_PASSIVE | INTERNET_FLAG_KEEP_CONNECTION |
                         INTERNET_FLAG_NO_AUTO_REDIRECT;
// Redirects are followed by hand, so that each one is checked and a loop ends.
const int kMaxRedirects = 10;
// Wrong credentials are asked for again, but not forever.
const int kMaxLoginsPerTransfer = 3;
// A Location longer than this is refused, as a header line of that length would be.
const size_t kLongestLocation = 4096;
// The library's text of a failure, as the server sent it.
const DWORD kResponseTextSize = 2000;
// Read and discarded in pieces of this size: the body of a 401 or 407 before the request is sent again.
const DWORD kDiscardPiece = 1024;

// --- The process-wide root handle -------------------------------------------------------------

std::mutex root_mutex;
HINTERNET root_handle = nullptr;
// The proxy the system's settings name, for the proxy login; empty when there is none.
std::string system_proxy;

std::string configured_proxy(HINTERNET root) {
  DWORD size = 0;
  InternetQueryOptionA(root, INTERNET_OPTION_PROXY, nullptr, &size);
  if (size == 0)
    return std::string();
  std::vector<char> buffer(size);
  if (!InternetQueryOptionA(root, INTERNET_OPTION_PROXY, buffer.data(), &size))
    return std::string();
  const auto *info = reinterpret_cast<const INTERNET_PROXY_INFO *>(buffer.data());
  if (info->dwAccessType != INTERNET_OPEN_TYPE_PROXY || !info->lpszProxy)
    return std::string();
  return reinterpret_cast<const char *>(info->lpszProxy);
}

// Made on first use and kept for the rest of the run; a failure leaves it for the next transport
// to try again.
HINTERNET root() {
  std::lock_guard<std::mutex> hold(root_mutex);
  if (root_handle)
    return root_handle;
  if (!LoadLibraryA("wininet.dll")) {
    note(msg::internet_library_missing);
    return nullptr;
  }
  InternetAttemptConnect(0);
  root_handle = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!root_handle) {
    TransferFailure() << "The internet library could not start (error " << GetLastError() << ")";
    return nullptr;
  }
  system_proxy = configured_proxy(root_handle);
  return root_handle;
}

// --- The helper thread -------------------------------------------------------------------------

// What the helper works on. Between calls only the transport touches it; during a call only the
// helper does.
struct Request {
  // The server's connection of an http:// or https:// request; the request itself.
  HINTERNET connection = nullptr;
  HINTERNET handle = nullptr;
  // The outcome of the last call.
  bool succeeded = false;
  DWORD error = 0;
  // The server's text of a failed open, when the library has one.
  std::string response_text;
  // The bytes of the last read; empty at the end of the data.
  std::vector<char> data;
};

using Call = std::function<void(Request &)>;

void close_request(Request &request) {
  for (HINTERNET *handle : {&request.handle, &request.connection}) {
    if (*handle)
      InternetCloseHandle(*handle);
    *handle = nullptr;
  }
}

struct HelperState {
  std::mutex mutex;
  std::condition_variable changed;
  Call pending;
  bool busy = false;
  // The transport is gone: close the handle and end.
  bool stop = false;
  Request request;
};

void helper_loop(std::shared_ptr<HelperState> state) {
  std::unique_lock<std::mutex> lock(state->mutex);
  for (;;) {
    state->changed.wait(lock, [&] { return state->pending || state->stop; });
    if (!state->pending)
      break;
    Call call = std::move(state->pending);
    state->pending = nullptr;
    lock.unlock();
    call(state->request);
    lock.lock();
    state->busy = false;
    state->changed.notify_all();
  }
  close_request(state->request);
}

class HelperThread {
public:
  HelperThread() : state_(std::make_shared<HelperState>()), thread_(helper_loop, state_) {}
  ~HelperThread() {
    {
      std::lock_guard<std::mutex> hold(state_->mutex);
      state_->stop = true;
      state_->changed.notify_all();
    }
    // An abandoned helper may be stuck in the library for much longer: it ends by itself.
    if (abandoned_)
      thread_.detach();
    else
      thread_.join();
  }
  HelperThread(const HelperThread &) = delete;
  HelperThread &operator=(const HelperThread &) = delete;

  // Runs call on the helper and waits at most seconds for it. False when it did not finish in
  // time; the helper is then abandoned and every later run fails at once.
  bool run(Call call, int seconds) {
    if (abandoned_)
      return false;
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->pending = std::move(call);
    state_->busy = true;
    state_->changed.notify_all();
    if (!state_->changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return !state_->busy; }))
      abandoned_ = true;
    return !abandoned_;
  }

  // Only between runs, and never after one was abandoned.
  Request &request() { return state_->request; }

private:
  std::shared_ptr<HelperState> state_;
  bool abandoned_ = false;
  std::thread thread_;
};

// --- The calls the helper makes ------------------------------------------------------------------

void note_failure(Request &request) {
  request.succeeded = false;
  request.error = GetLastError();
  request.response_text.clear();
  if (request.error != ERROR_INTERNET_EXTENDED_ERROR)
    return;
  // The library keeps this text per thread: it must be fetched on the thread that failed.
  DWORD code = 0;
  DWORD size = kResponseTextSize;
  std::vector<char> text(size + 1, '\0');
  if (InternetGetLastResponseInfoA(&code, text.data(), &size))
    request.response_text.assign(text.data(), std::min<DWORD>(size, kResponseTextSize));
}

Call open_url(HINTERNET root, const std::string &url) {
  return [root, url](Request &request) {
    request.handle = InternetOpenUrlA(root, url.c_str(), nullptr, 0, kOpenFlags, 0);
    request.succeeded = request.handle != nullptr;
    if (!request.succeeded)
      note_failure(request);
  };
}

// The parts of an http:// or https:// URL that a request is made of.
struct HttpTarget {
  std::string host;
  INTERNET_PORT port;
  std::string path;
  bool secure;
};

bool http_target(const std::string &url, HttpTarget &target) {
  URL_COMPONENTSA parts = {sizeof parts};
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlA(url.c_str(), DWORD(url.size()), 0, &parts) || !parts.lpszHostName)
    return false;
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.path.assign(parts.lpszUrlPath ? parts.lpszUrlPath : "", parts.dwUrlPathLength);
  // The query goes to the server; a fragment stays here.
  std::string extra(parts.lpszExtraInfo ? parts.lpszExtraInfo : "", parts.dwExtraInfoLength);
  target.path += extra.substr(0, extra.find('#'));
  if (target.path.empty() || target.path[0] != '/')
    target.path.insert(0, "/");
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  return true;
}

// An HTTP request is made in steps rather than opened as a URL, and the library's own answers to
// challenges are off: it would answer one with whatever it remembers for the host name, whatever
// the port. The transport sends credentials itself, in headers, to the origin that asked only.
Call open_request(HINTERNET root, const HttpTarget &target, const std::string &headers) {
  return [root, target, headers](Request &request) {
    request.connection = InternetConnectA(root, target.host.c_str(), target.port, nullptr, nullptr,
                                          INTERNET_SERVICE_HTTP, 0, 0);
    if (request.connection) {
      const DWORD flags = (kOpenFlags & ~INTERNET_FLAG_PASSIVE) | INTERNET_FLAG_NO_AUTH |
                          (target.secure ? INTERNET_FLAG_SECURE : 0);
      request.handle = HttpOpenRequestA(request.connection, "GET", target.path.c_str(), nullptr, nullptr, nullptr,
                                        flags, 0);
    }
    request.succeeded =
        request.handle && HttpSendRequestA(request.handle, headers.c_str(), DWORD(headers.size()), nullptr, 0);
    if (!request.succeeded)
      note_failure(request);
  };
}

// The same request again, with headers that replace those of the same names.
Call send_again(const std::string &headers) {
  return [headers](Request &request) {
    request.succeeded = HttpSendRequestA(request.handle, headers.c_str(), DWORD(headers.size()), nullptr, 0) != FALSE;
    if (!request.succeeded)
      note_failure(request);
  };
}

std::string basic_header(const char *name, const Credentials &credentials) {
  return std::string(name) + ": " + basic_authorization(*credentials.user, *credentials.password) + "\r\n";
}

// Waits until some data has come (or the end), then takes at most count bytes of it, so that the
// bound measures the time without progress, not the time to fill a buffer.
Call read_some(size_t count) {
  return [count](Request &request) {
    request.data.clear();
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request.handle, &available, 0, 0)) {
      note_failure(request);
      return;
    }
    request.data.resize(std::min<size_t>(std::max<DWORD>(available, 1), count));
    DWORD got = 0;
    request.succeeded = InternetReadFile(request.handle, request.data.data(), DWORD(request.data.size()), &got);
    if (!request.succeeded)
      note_failure(request);
    request.data.resize(request.succeeded ? got : 0);
  };
}

// --- Redirects ---------------------------------------------------------------------------------

bool is_redirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The URL a Location leads to, or empty when it must not be followed.
std::string redirect_target(const std::string &current, const std::string &location) {
  if (location.empty() || location.size() > kLongestLocation)
    return std::string();
  for (unsigned char c : location)
    if (c < 0x21 || c == 0x7F)
      return std::string();
  DWORD size = DWORD(current.size() + location.size() + 16);
  std::vector<char> combined(size);
  if (!InternetCombineUrlA(current.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      return std::string();
    combined.resize(size + 1);
    if (!InternetCombineUrlA(current.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE))
      return std::string();
  }
  std::string target(combined.data(), size);
  const std::string scheme = ascii_lower(target.substr(0, target.find("://")));
  if (target.find("://") == std::string::npos || (scheme != "http" && scheme != "https"))
    return std::string();
  return target;
}

// --- The transport -------------------------------------------------------------------------------

int default_port(const std::string &scheme) {
  if (scheme == "https")
    return INTERNET_DEFAULT_HTTPS_PORT;
  if (scheme == "ftp")
    return INTERNET_DEFAULT_FTP_PORT;
  return INTERNET_DEFAULT_HTTP_PORT;
}

class NetIO_IE5 : public NetIO {
public:
  NetIO_IE5(const std::string &address, const ConnectionBounds &bounds, int64_t from)
      : NetIO(address), low_speed_(bounds.low_speed_ms), from_(from) {
    // The library takes an ftp:// URL's user information itself; an HTTP server gets it only in
    // the Authorization field, as after its login dialog.
    if (lower_scheme() != "ftp")
      adopt_url_credentials(server_credentials(), user, password, origin());
    usable_ = open();
  }

  bool ok() override { return usable_; }

  int64_t read(char *buffer, size_t count) override {
    if (!usable_)
      return -1;
    if (count == 0)
      return 0;
    // A byte now and then must not hold the transfer either: the wait is cut to what is left of
    // the low-speed window.
    const uint32_t left = low_speed_.wait_left();
    const bool low_speed_first = left < uint32_t(kTransferTimeoutSeconds) * 1000;
    const ULONGLONG started = GetTickCount64();
    if (!helper_.run(read_some(count), low_speed_first ? int((left + 999) / 1000) : kTransferTimeoutSeconds)) {
      if (low_speed_first)
        TransferFailure() << url_for_log(url) << " " << low_speed_.failure();
      else
        TransferFailure() << "No data from " << url_for_log(url) << " for " << kTransferTimeoutSeconds << " seconds";
      give_up_on_host();
      return -1;
    }
    const Request &request = helper_.request();
    if (!request.succeeded) {
      TransferFailure() << "Reading " << url_for_log(url) << " failed (error " << request.error << ")";
      usable_ = false;
      return -1;
    }
    low_speed_.add(uint32_t(GetTickCount64() - started), int64_t(request.data.size()));
    if (!request.data.empty() && low_speed_.exceeded()) {
      TransferFailure() << url_for_log(url) << " " << low_speed_.failure();
      give_up_on_host();
      return -1;
    }
    std::copy(request.data.begin(), request.data.end(), buffer);
    return int64_t(request.data.size());
  }

private:
  std::string lower_scheme() const { return scheme ? ascii_lower(*scheme) : std::string(); }
  int effective_port() const { return port ? port : default_port(lower_scheme()); }
  std::string origin() const { return origin_of(scheme.value_or(""), host.value_or(""), effective_port()); }
  std::string proxy_origin() const { return "proxy://" + proxy_name(); }
  std::string proxy_name() const { return system_proxy.empty() ? host.value_or("") : system_proxy; }

  void give_up_on_host() {
    mark_unreachable(host.value_or(""), effective_port());
    usable_ = false;
  }

  bool open() {
    HINTERNET library = root();
    if (!library)
      return false;
    if (is_unreachable(host.value_or(""), effective_port())) {
      TransferFailure() << "Not asking " << host.value_or("") << " again: it did not answer in time";
      return false;
    }
    if (!run_open(library))
      return false;
    int redirects = 0;
    Login server_login, proxy_login;
    for (;;) {
      if (!is_http_handle())
        return true;
      DWORD status = 0;
      if (!query_status(status)) {
        TransferFailure() << url_for_log(url) << " gave no status";
        return false;
      }
      if (status == HTTP_STATUS_DENIED || status == HTTP_STATUS_PROXY_AUTH_REQ) {
        const bool proxy = status == HTTP_STATUS_PROXY_AUTH_REQ;
        if (!discard_body() || !answer_challenge(proxy, proxy ? proxy_login : server_login) || !resend())
          return false;
        continue;
      }
      if (is_redirect(status)) {
        if (++redirects > kMaxRedirects) {
          TransferFailure() << "More than " << kMaxRedirects << " redirects, the last to " << url_for_log(url);
          return false;
        }
        if (!follow_redirect(library))
          return false;
        continue;
      }
      if (status > 299) {
        TransferFailure() << url_for_log(url) << ": status " << status;
        return false;
      }
      return status != HTTP_STATUS_PARTIAL_CONTENT || from_ == 0 || take_rest_of_file();
    }
  }

  // A 206 must bring the rest of the file from the byte asked for, and say how large it is.
  bool take_rest_of_file() {
    std::vector<char> value(kLongestLocation + 1, '\0');
    DWORD size = DWORD(value.size());
    const std::string range =
        HttpQueryInfoA(helper_.request().handle, HTTP_QUERY_CONTENT_RANGE, value.data(), &size, nullptr)
            ? std::string(value.data(), size)
            : std::string();
    const std::optional<int64_t> complete = rest_of_file_from(range, from_);
    if (!complete) {
      TransferFailure() << url_for_log(url) << " sent the range \"" << url_escape(range, -1)
                        << "\" for a request from byte " << from_ << "; not taken";
      return false;
    }
    offset = from_;
    file_size = *complete;
    return true;
  }

  // Opens url on the helper; the failure, when the library has the server's text for it, is shown.
  bool run_open(HINTERNET library) {
    const std::string kind = lower_scheme();
    Call open;
    if (kind == "http" || kind == "https") {
      HttpTarget target;
      if (!http_target(url, target)) {
        TransferFailure() << "Cannot open " << url_for_log(url) << ": not a URL";
        return false;
      }
      open = open_request(library, target, request_headers());
    } else {
      open = open_url(library, url);
    }
    if (!helper_.run(open, kConnectTimeoutSeconds)) {
      TransferFailure() << url_for_log(url) << " did not answer within " << kConnectTimeoutSeconds << " seconds";
      give_up_on_host();
      return false;
    }
    const Request &request = helper_.request();
    if (request.succeeded)
      return true;
    TransferFailure() << "Cannot open " << url_for_log(url) << " (error " << request.error << ")";
    if (request.error == ERROR_INTERNET_EXTENDED_ERROR)
      text_box("note", request.response_text, "Internet Error", MB_OK);
    return false;
  }

  bool resend() {
    if (!helper_.run(send_again(request_headers()), kConnectTimeoutSeconds)) {
      TransferFailure() << url_for_log(url) << " did not answer within " << kConnectTimeoutSeconds << " seconds";
      give_up_on_host();
      return false;
    }
    if (helper_.request().succeeded)
      return true;
    TransferFailure() << "Cannot send the request for " << url_for_log(url) << " again (error "
                         << helper_.request().error << ")";
    return false;
  }

  bool is_http_handle() {
    DWORD type = 0, size = sizeof type;
    if (!InternetQueryOptionA(helper_.request().handle, INTERNET_OPTION_HANDLE_TYPE, &type, &size))
      return false;
    return type == INTERNET_HANDLE_TYPE_CONNECT_HTTP || type == INTERNET_HANDLE_TYPE_HTTP_REQUEST;
  }

  bool query_status(DWORD &status) {
    DWORD size = sizeof status;
    return HttpQueryInfoA(helper_.request().handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                          &size, nullptr) != FALSE;
  }

  bool discard_body() {
    for (;;) {
      if (!helper_.run(read_some(kDiscardPiece), kTransferTimeoutSeconds)) {
        give_up_on_host();
        return false;
      }
      const Request &request = helper_.request();
      if (!request.succeeded)
        return false;
      if (request.data.empty())
        return true;
    }
  }

  // Answers of one transfer to the challenges of one kind.
  struct Login {
    bool sent_known = false;
    int asked = 0;
  };

  // The credentials entered before for this origin are sent once without asking; after that the
  // person is asked, a few times at most.
  bool answer_challenge(bool proxy, Login &login) {
    const Credentials &known = proxy ? proxy_credentials() : server_credentials();
    if (!login.sent_known && known.for_origin(proxy ? proxy_origin() : origin())) {
      login.sent_known = true;
      return true;
    }
    login.sent_known = true;
    if (++login.asked > kMaxLoginsPerTransfer) {
      TransferFailure() << "Giving up on " << url_for_log(url) << " after " << kMaxLoginsPerTransfer
                           << " logins";
      return false;
    }
    return proxy ? ask_proxy_login(proxy_name()) : ask_server_login(origin(), host.value_or(""));
  }

  // Credentials go only to the origin that asked for them, proxy credentials only to the proxy.
  std::string credential_headers() const {
    std::string headers;
    if (server_credentials().for_origin(origin()))
      headers += basic_header("Authorization", server_credentials());
    if (proxy_credentials().for_origin(proxy_origin()))
      headers += basic_header("Proxy-Authorization", proxy_credentials());
    return headers;
  }

  // Every send carries the credentials and, when only the rest of the file is wanted, its range.
  std::string request_headers() const {
    return credential_headers() + (from_ > 0 ? "Range: bytes=" + std::to_string(from_) + "-\r\n" : std::string());
  }

  bool follow_redirect(HINTERNET library) {
    std::vector<char> location(kLongestLocation + 1, '\0');
    DWORD size = DWORD(location.size());
    std::string target;
    if (HttpQueryInfoA(helper_.request().handle, HTTP_QUERY_LOCATION, location.data(), &size, nullptr))
      target = redirect_target(url, std::string(location.data(), size));
    if (target.empty()) {
      TransferFailure() << "Not following the redirect of " << url_for_log(url);
      return false;
    }
    Log(LogLevel::Detail) << "Redirected from " << url_for_log(url) << " to " << url_for_log(target) << end_log;
    close_request(helper_.request());
    set_url(target);
    if (is_unreachable(host.value_or(""), effective_port()))
      return false;
    return run_open(library);
  }

  HelperThread helper_;
  LowSpeedBound low_speed_;
  bool usable_ = false;
  // The byte the transfer asks to start at; 0 for the whole file.
  const int64_t from_;
};

} // namespace

std::unique_ptr<NetIO> make_system_transport(const std::string &url, const ConnectionBounds &bounds, int64_t from) {
  return std::make_unique<NetIO_IE5>(url, bounds, from);
}
