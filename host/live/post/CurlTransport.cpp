// The native transport, through Debian's libcurl (built with OpenSSL). It reads a bounded
// answer: its headers and its body each at most a few kilobytes, the whole request within
// its deadline, no redirect followed, nothing but http and https. The server's certificate
// is checked against the system's store, or the one the environment names as curl's own
// program takes it (CURL_CA_BUNDLE, SSL_CERT_FILE, SSL_CERT_DIR).
#include <curl/curl.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "host/live/post/HttpTransport.h"
#include "host/live/post/PostFailure.h"

namespace norvel::host::post {
namespace {

struct Reading {
  std::size_t headerBytes = 0, bodyBytes = 0;
  bool tooLong = false;
  bool headEnded = false;  // the empty line after the headers came: a head cut short is no answer
};

std::size_t onHeader(char* line, std::size_t size, std::size_t count, void* cls) {
  auto& r = *static_cast<Reading*>(cls);
  const std::string_view text(line, size * count);
  r.headEnded = text == "\r\n" || text == "\n";
  r.headerBytes += size * count;
  if (r.headerBytes <= kMostAnswerHeaderBytes) return size * count;
  r.tooLong = true;
  return 0;  // ends the transfer
}

std::size_t onBody(char*, std::size_t size, std::size_t count, void* cls) {
  auto& r = *static_cast<Reading*>(cls);
  r.bodyBytes += size * count;
  if (r.bodyBytes <= kMostAnswerBodyBytes) return size * count;
  r.tooLong = true;
  return 0;
}

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// curl's words after a prefix it puts before the reason.
std::string reasonIn(const char* said) {
  std::string reason = said;
  for (const std::string prefix : {"SSL certificate problem: ", "SSL: "})
    if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
  return reason;
}

std::string failureOf(CURLcode code, const Reading& reading, const char* said) {
  if (reading.tooLong) return kTooLong;
  switch (code) {
    case CURLE_COULDNT_CONNECT: return kRefused;
    case CURLE_COULDNT_RESOLVE_HOST: return kUnknownHost;
    case CURLE_OPERATION_TIMEDOUT: return reading.headerBytes == 0 && !said[0] ? kConnectTimedOut : kAnswerTimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR: return kClosedEarly;
    case CURLE_UNSUPPORTED_PROTOCOL:  // an answer in no version of HTTP it takes
    case CURLE_WEIRD_SERVER_REPLY: return kNotHttp;
    case CURLE_FILESIZE_EXCEEDED:
    // What curl says of a header line past its own cap (100 KB).
    case CURLE_OUT_OF_MEMORY: return kTooLong;
    case CURLE_SEND_ERROR: return kNotSent;
    case CURLE_PEER_FAILED_VERIFICATION: return certificateRefused(reasonIn(said));
    case CURLE_SSL_CONNECT_ERROR: return noTls(reasonIn(said));
    case CURLE_ABORTED_BY_CALLBACK: return kCancelled;
    default: return std::string("the request failed (") + (said[0] ? said : curl_easy_strerror(code)) + ")";
  }
}

// A server that closes while the request goes out must not end the program. libcurl keeps
// SIGPIPE away where the system lets it (CURLOPT_NOSIGNAL leaves the rest to the program);
// blocked in the posting thread, the signal of a corner case stays pending and the write
// fails as it should.
void keepBrokenPipesFromThisThread() {
  thread_local const bool blocked = [] {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    return pthread_sigmask(SIG_BLOCK, &pipe, nullptr) == 0;
  }();
  (void)blocked;
}

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport(const PostUrl& url, const std::optional<Login>& login, const Timeouts& timeouts)
      : url_(url.origin() + url.path), login_(login), timeouts_(timeouts) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }
  ~CurlTransport() override { curl_multi_cleanup(multi_); }

  PostAnswer post(const std::string& form) override {
    keepBrokenPipesFromThisThread();
    CURL* easy = curl_easy_init();
    if (!easy || !multi_) return {false, 0, "the request failed (no memory for it)"};
    Reading reading;
    char said[CURL_ERROR_SIZE] = "";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Expect:");  // no waiting for a 100 Continue
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "norvel-host");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>((timeouts_.connect + timeouts_.answer).count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMostAnswerBodyBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &reading);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reading);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, said);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    if (const char* bundle = environment("CURL_CA_BUNDLE") ? environment("CURL_CA_BUNDLE") : environment("SSL_CERT_FILE"))
      curl_easy_setopt(easy, CURLOPT_CAINFO, bundle);
    if (const char* folder = environment("SSL_CERT_DIR")) curl_easy_setopt(easy, CURLOPT_CAPATH, folder);
    if (login_) {
      curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(easy, CURLOPT_USERNAME, login_->user.c_str());
      curl_easy_setopt(easy, CURLOPT_PASSWORD, login_->password.c_str());
    }
    const CURLcode code = perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) return {false, 0, failureOf(code, reading, said)};
    if (!reading.headEnded) return {false, 0, kClosedEarly};
    if (status >= 200 && status < 300) return {true, static_cast<int>(status), ""};
    return {false, static_cast<int>(status), statusRefused(static_cast<int>(status))};
  }

  // From another thread: wakes the wait at once, and every post after it ends at once.
  void cancel() override {
    cancelled_ = true;
    curl_multi_wakeup(multi_);
  }

 private:
  // Runs the transfer until it ends or cancel() is called.
  CURLcode perform(CURL* easy) {
    if (cancelled_) return CURLE_ABORTED_BY_CALLBACK;
    curl_multi_add_handle(multi_, easy);
    for (int running = 1; running;) {
      if (curl_multi_perform(multi_, &running) != CURLM_OK) return CURLE_FAILED_INIT;
      if (cancelled_) return CURLE_ABORTED_BY_CALLBACK;
      if (running) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) return message->data.result;
    return CURLE_GOT_NOTHING;
  }

  std::string url_;
  std::optional<Login> login_;
  Timeouts timeouts_;
  CURLM* multi_ = nullptr;
  std::atomic<bool> cancelled_{false};
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const PostUrl& url, const std::optional<Login>& login,
                                                 const Timeouts& timeouts) {
  return std::make_unique<CurlTransport>(url, login, timeouts);
}

}  // namespace norvel::host::post
