// The Windows transport, through the system's WinHTTP: http and https (the certificate
// checked by Windows), without a TLS library of our own in the program; the answer read
// with the same bounds and said in the same words as natively.
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <mutex>

#include "host/live/post/HttpTransport.h"
#include "host/live/post/PostFailure.h"

namespace norvel::host::post {
namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string base64(const std::string& bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(value >> 18) & 63];
    out += alphabet[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[value & 63] : '=';
  }
  return out;
}

// Why Windows refused the server's certificate, from the flags of its secure failure.
std::string certificateReason(DWORD flags) {
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) return "its issuer is not trusted";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) return "it names another host";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) return "it is out of its dates";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) return "it was revoked";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED) return "its revocation could not be checked";
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT) return "it is not valid";
  return "";
}

// The system's own words for an error of WinHTTP's, when it has them.
std::string systemWords(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words;
  for (DWORD i = 0; i < length; ++i) words += text[i] < 128 ? static_cast<char>(text[i]) : '?';
  if (text) LocalFree(text);
  while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == '.' || words.back() == ' '))
    words.pop_back();
  return "the request failed (" + (words.empty() ? "WinHTTP error " + std::to_string(error) : words) + ")";
}

int milliseconds(std::chrono::milliseconds t) { return static_cast<int>(t.count()); }

// WinHTTP in its asynchronous mode: a synchronous call cannot be ended from another thread
// (closing its handle does not wake it under Wine), so each step waits on its completion,
// on cancel() or on the request's deadline, whichever comes first. The answer is read to
// its end, at most a few kilobytes of it.
class WinHttpTransport final : public HttpTransport {
 public:
  WinHttpTransport(const PostUrl& url, const std::optional<Login>& login, const Timeouts& timeouts)
      : url_(url), timeouts_(timeouts), stepDone_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        cancelled_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), closed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (login) authorization_ = "Authorization: Basic " + base64(login->user + ":" + login->password) + "\r\n";
  }

  ~WinHttpTransport() override {
    closeAll();
    for (HANDLE event : {stepDone_, cancelled_, closed_}) CloseHandle(event);
  }

  PostAnswer post(const std::string& form) override {
    deadline_ = std::chrono::steady_clock::now() + timeouts_.connect + timeouts_.answer;
    sent_ = false;
    secureFailure_ = 0;
    answerBytes_ = 0;
    const HINTERNET request = open();
    if (!request) {
      const DWORD error = GetLastError();
      closeAll();
      return {false, 0, failureOf(error)};
    }
    std::wstring headers = wide("Content-Type: application/x-www-form-urlencoded\r\n" + authorization_);
    const DWORD length = static_cast<DWORD>(form.size());
    DWORD error = 0;
    if (!WinHttpSendRequest(request, headers.c_str(), static_cast<DWORD>(headers.size()), const_cast<char*>(form.data()),
                            length, length, reinterpret_cast<DWORD_PTR>(this)))
      error = GetLastError();
    if (!error) error = awaitStep();
    // The header's copy of the secret goes as soon as it is sent.
    SecureZeroMemory(headers.data(), headers.size() * sizeof(wchar_t));
    if (!error && !WinHttpReceiveResponse(request, nullptr)) error = GetLastError();
    if (!error) error = awaitStep();
    PostAnswer answer;
    if (error) {
      answer = {false, 0, failureOf(error)};
    } else {
      answer = readAnswer(request);
    }
    closeAll();
    return answer;
  }

  // Every post from now on ends at once.
  void cancel() override { SetEvent(cancelled_); }

 private:
  static constexpr DWORD kTooLongError = ERROR_WINHTTP_HEADER_SIZE_OVERFLOW;
  static constexpr DWORD kCutShortError = ERROR_WINHTTP_INVALID_SERVER_RESPONSE + 100000;

  std::string failureOf(DWORD error) const {
    switch (error) {
      case ERROR_WINHTTP_CANNOT_CONNECT: return kRefused;
      case ERROR_WINHTTP_TIMEOUT: return sent_ ? kAnswerTimedOut : kConnectTimedOut;
      // Wine's WinHTTP, given a head that trickles in, may end the wait for the rest of it
      // with this, before the deadline, where it would otherwise time out; on a loaded
      // machine even before it has told that the request went out.
      case ERROR_WINHTTP_INCORRECT_HANDLE_STATE: return kAnswerTimedOut;
      case ERROR_WINHTTP_NAME_NOT_RESOLVED: return kUnknownHost;
      case ERROR_WINHTTP_OPERATION_CANCELLED: return kCancelled;
      case ERROR_WINHTTP_SECURE_FAILURE: return certificateRefused(certificateReason(secureFailure_));
      // Wine says every certificate it refuses so, without the reason; Windows says a
      // cipher or a protocol the two ends could not agree on so.
      case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return kCertificateOrChannelRefused;
      case ERROR_WINHTTP_CONNECTION_ERROR: return sent_ ? kClosedEarly : kNotSent;
      case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return answerBytes_ == 0 ? kClosedEarly : kNotHttp;
      case kTooLongError: return kTooLong;
      case kCutShortError: return kClosedEarly;
      default: return systemWords(error);
    }
  }

  // The status, then the body read to its end or its bound; a body shorter than its
  // Content-Length, or a head without its end, is no answer.
  PostAnswer readAnswer(HINTERNET request) {
    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);
    DWORD error = headEnded(request) ? 0 : kCutShortError;
    std::size_t read = 0;
    char buffer[4096];
    while (!error) {
      if (!WinHttpReadData(request, buffer, sizeof buffer, nullptr)) error = GetLastError();
      if (!error) error = awaitStep();
      if (error || bytesRead_ == 0) break;
      read += bytesRead_;
      if (read > kMostAnswerBodyBytes) error = kTooLongError;
    }
    DWORD promised = 0;
    size = sizeof promised;
    if (!error && WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                                      WINHTTP_HEADER_NAME_BY_INDEX, &promised, &size, WINHTTP_NO_HEADER_INDEX) &&
        read < promised)
      error = kCutShortError;
    if (error) return {false, 0, failureOf(error)};
    if (status >= 200 && status < 300) return {true, static_cast<int>(status), ""};
    return {false, static_cast<int>(status), statusRefused(static_cast<int>(status))};
  }

  // Whether the head WinHTTP took ended with its empty line: WinHTTP takes the end of the
  // connection, or a line that is no header, for the end of the head, and leaves that
  // line out of the raw head it keeps.
  static bool headEnded(HINTERNET request) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
      return false;
    raw.resize(size / sizeof(wchar_t));
    return raw.ends_with(L"\r\n\r\n");
  }

  static void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    auto* self = reinterpret_cast<WinHttpTransport*>(context);
    if (!self) return;
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        self->stepError_ = 0;
        SetEvent(self->stepDone_);
        break;
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        self->bytesRead_ = length;
        self->stepError_ = 0;
        SetEvent(self->stepDone_);
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
        self->sent_ = true;
        break;
      case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
        if (info) self->answerBytes_ = *static_cast<DWORD*>(info);
        break;
      case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        if (info) self->secureFailure_ = *static_cast<DWORD*>(info);
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        self->stepError_ = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError;
        SetEvent(self->stepDone_);
        break;
      case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        SetEvent(self->closed_);
        break;
      default:
        break;
    }
  }

  // The error of the step under way: cancelled, or timed out at the request's deadline.
  DWORD awaitStep() {
    const HANDLE events[] = {stepDone_, cancelled_};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    const DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    switch (WaitForMultipleObjects(2, events, FALSE, wait)) {
      case WAIT_OBJECT_0: return stepError_;
      case WAIT_TIMEOUT: return ERROR_WINHTTP_TIMEOUT;
      default: return ERROR_WINHTTP_OPERATION_CANCELLED;
    }
  }

  HINTERNET open() {
    std::lock_guard<std::mutex> hold(handles_);
    if (WaitForSingleObject(cancelled_, 0) == WAIT_OBJECT_0) {
      SetLastError(ERROR_WINHTTP_OPERATION_CANCELLED);
      return nullptr;
    }
    ResetEvent(stepDone_);
    session_ = WinHttpOpen(L"norvel-host", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                           WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!session_) return nullptr;
    WinHttpSetTimeouts(session_, milliseconds(timeouts_.connect), milliseconds(timeouts_.connect),
                       milliseconds(timeouts_.answer), milliseconds(timeouts_.answer));
    connection_ = WinHttpConnect(session_, wide(url_.host).c_str(), static_cast<INTERNET_PORT>(url_.port), 0);
    if (!connection_) return nullptr;
    request_ = WinHttpOpenRequest(connection_, L"POST", wide(url_.path).c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, url_.secure() ? WINHTTP_FLAG_SECURE : 0);
    if (!request_) return nullptr;
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
    DWORD mostHeader = kMostAnswerHeaderBytes;
    WinHttpSetOption(request_, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &mostHeader, sizeof mostHeader);
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
    WinHttpSetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    WinHttpSetStatusCallback(request_, onStatus,
                             WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                 WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                                 WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE,
                             0);
    return request_;
  }

  void closeAll() {
    std::lock_guard<std::mutex> hold(handles_);
    if (request_) {
      ResetEvent(closed_);
      WinHttpCloseHandle(request_);
      // Its last callback may still be on its way; this object must outlive it.
      WaitForSingleObject(closed_, 2000);
    }
    for (HINTERNET* handle : {&connection_, &session_}) {
      if (*handle) WinHttpCloseHandle(*handle);
    }
    request_ = connection_ = session_ = nullptr;
  }

  PostUrl url_;
  Timeouts timeouts_;
  std::string authorization_;
  HANDLE stepDone_, cancelled_, closed_;
  DWORD stepError_ = 0, bytesRead_ = 0, secureFailure_ = 0;
  std::atomic<DWORD> answerBytes_{0};  // what the head's reading took in
  std::atomic<bool> sent_{false};      // the request went out whole
  std::chrono::steady_clock::time_point deadline_{};
  std::mutex handles_;
  HINTERNET session_ = nullptr, connection_ = nullptr, request_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const PostUrl& url, const std::optional<Login>& login,
                                                 const Timeouts& timeouts) {
  return std::make_unique<WinHttpTransport>(url, login, timeouts);
}

}  // namespace norvel::host::post
