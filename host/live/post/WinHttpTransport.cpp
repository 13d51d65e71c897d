// The Windows transport, through the system's WinHTTP: http and https (the certificate
// checked by Windows), without a TLS library of our own in the program.
#include <windows.h>
#include <winhttp.h>

#include <mutex>

#include "host/live/post/HttpTransport.h"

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

std::string failureOf(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT: return "no connection";
    case ERROR_WINHTTP_TIMEOUT: return "no answer in time";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the host name is not known";
    case ERROR_WINHTTP_OPERATION_CANCELLED: return "cancelled";
    case ERROR_WINHTTP_SECURE_FAILURE: return "the server's certificate was not accepted";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection broke off";
    default: return "the request failed (WinHTTP error " + std::to_string(error) + ")";
  }
}

int milliseconds(std::chrono::milliseconds t) { return static_cast<int>(t.count()); }

// WinHTTP in its asynchronous mode: a synchronous call cannot be ended from another thread
// (closing its handle does not wake it under Wine), so each step waits on its completion or
// on cancel(), whichever comes first.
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
    ResetEvent(cancelled_);
    const HINTERNET request = open();
    if (!request) {
      const DWORD error = GetLastError();
      closeAll();
      return {false, 0, failureOf(error)};
    }
    std::wstring headers = wide("Content-Type: application/x-www-form-urlencoded\r\n" + authorization_);
    const DWORD length = static_cast<DWORD>(form.size());
    PostAnswer answer;
    DWORD error = 0;
    if (!WinHttpSendRequest(request, headers.c_str(), static_cast<DWORD>(headers.size()), const_cast<char*>(form.data()),
                            length, length, reinterpret_cast<DWORD_PTR>(this)))
      error = GetLastError();
    if (!error) error = awaitStep();
    // The header's copy of the secret goes as soon as it is sent.
    SecureZeroMemory(headers.data(), headers.size() * sizeof(wchar_t));
    if (!error && !WinHttpReceiveResponse(request, nullptr)) error = GetLastError();
    if (!error) error = awaitStep();
    if (error) {
      answer = {false, 0, failureOf(error)};
    } else {
      DWORD status = 0, size = sizeof status;
      WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                          &status, &size, WINHTTP_NO_HEADER_INDEX);
      answer.status = static_cast<int>(status);
      answer.delivered = status >= 200 && status < 300;
      if (!answer.delivered) answer.failure = "the server answered " + std::to_string(status);
    }
    closeAll();
    return answer;
  }

  void cancel() override { SetEvent(cancelled_); }

 private:
  static void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    auto* self = reinterpret_cast<WinHttpTransport*>(context);
    if (!self) return;
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        self->stepError_ = 0;
        SetEvent(self->stepDone_);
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

  // The error of the step under way, or ERROR_WINHTTP_OPERATION_CANCELLED.
  DWORD awaitStep() {
    const HANDLE events[] = {stepDone_, cancelled_};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return ERROR_WINHTTP_OPERATION_CANCELLED;
    return stepError_;
  }

  HINTERNET open() {
    std::lock_guard<std::mutex> hold(handles_);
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
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
    WinHttpSetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    WinHttpSetStatusCallback(request_, onStatus,
                             WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES, 0);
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
  DWORD stepError_ = 0;
  std::mutex handles_;
  HINTERNET session_ = nullptr, connection_ = nullptr, request_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const PostUrl& url, const std::optional<Login>& login,
                                                 const Timeouts& timeouts) {
  return std::make_unique<WinHttpTransport>(url, login, timeouts);
}

}  // namespace norvel::host::post
