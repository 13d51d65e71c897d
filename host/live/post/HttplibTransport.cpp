// The native transport, through Debian's cpp-httplib (its library is built with OpenSSL).
#include <httplib.h>

#include <mutex>

#include "host/live/post/HttpTransport.h"

namespace norvel::host::post {
namespace {

// Called when there was no HTTP response at all; a server that did answer, even with 500, is
// worded in post(). Errors not listed here keep httplib's own description, so that they can still
// be told apart.
std::string failureOf(httplib::Error error) {
  switch (error) {
    case httplib::Error::Connection: return "no connection";
    case httplib::Error::ConnectionTimeout: return "no connection in time";
    case httplib::Error::Read: return "no answer in time";
    case httplib::Error::Write: return "the request could not be sent";
    case httplib::Error::Canceled: return "cancelled";
    case httplib::Error::SSLConnection: return "no TLS connection";
    case httplib::Error::SSLServerVerification: return "the server's certificate was not accepted";
    default: return "the request failed (" + httplib::to_string(error) + ")";
  }
}

class HttplibTransport final : public HttpTransport {
 public:
  // The client is built from the origin alone, whose scheme decides between plain HTTP and TLS;
  // the path is left to post().
  HttplibTransport(const PostUrl& url, const std::optional<Login>& login, const Timeouts& timeouts)
      : url_(url), client_(url.origin()) {
    client_.set_connection_timeout(timeouts.connect);
    // Bounds each wait for incoming bytes, not the request as a whole.
    client_.set_read_timeout(timeouts.answer);
    client_.set_write_timeout(timeouts.answer);
    client_.set_keep_alive(false);
    // A redirect comes back to post() with its 3xx status and so counts as not delivered.
    client_.set_follow_location(false);
    if (url.secure()) client_.enable_server_certificate_verification(true);
    if (login) client_.set_basic_auth(login->user.c_str(), login->password.c_str());
  }

  PostAnswer post(const std::string& form) override {
    const httplib::Result result = client_.Post(url_.path.c_str(), form, "application/x-www-form-urlencoded");
    // An empty Result holds no response, so this test must come before result->status is read;
    // status 0 tells that the server gave none.
    if (!result) return {false, 0, failureOf(result.error())};
    const int status = result->status;
    if (status >= 200 && status < 300) return {true, status, ""};
    return {false, status, "the server answered " + std::to_string(status)};
  }

  void cancel() override { client_.stop(); }

 private:
  PostUrl url_;
  httplib::Client client_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const PostUrl& url, const std::optional<Login>& login,
                                                 const Timeouts& timeouts) {
  return std::make_unique<HttplibTransport>(url, login, timeouts);
}

}  // namespace norvel::host::post
