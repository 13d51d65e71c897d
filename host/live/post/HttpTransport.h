// One HTTP POST of a form at a time: libcurl natively (https through OpenSSL), the
// system's WinHTTP on Windows (http and https).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "host/live/post/PostTarget.h"

namespace norvel::host::post {

struct Timeouts {
  std::chrono::milliseconds connect{10000}, answer{30000};
};

// How a post went: delivered with a 2xx answer, or why not, in words for a note.
struct PostAnswer {
  bool delivered = false;
  int status = 0;        // the server's, when it answered
  std::string failure;   // in the words of PostFailure.h: "the server answered 500", ...
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends form (application/x-www-form-urlencoded) to the URL, with the login as basic
  // authentication when there is one. Returns when the answer is in whole, or failed; an
  // answer cut short or past its bounds is no delivery.
  virtual PostAnswer post(const std::string& form) = 0;
  // From another thread: ends a post in flight at once, and makes every later one fail.
  virtual void cancel() = 0;
};

std::unique_ptr<HttpTransport> makeHttpTransport(const PostUrl& url, const std::optional<Login>& login,
                                                 const Timeouts& timeouts);

}  // namespace norvel::host::post
