// The Windows transport, through the system's WinHTTP: http and https (the certificate
// checked by Windows), without a TLS library of our own in the program.
#include <windows.h>
#include <winhttp.h>

#include <mutex>

#include "host/post/HttpTransport.h"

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

class WinHttpTransport final : public HttpTransport {
 public:
  WinHttpTransport(const PostUrl& url, const std::optional<Login>& login, const Timeouts& timeouts)
      : url_(url), timeouts_(timeouts) {
    if (login) authorization_ = "Authorization: Basic " + base64(login->user + ":" + login->password) + "\r\n";
  }

  ~WinHttpTransport() override { closeAll(); }

  PostAnswer post(const std::string& form) override {
    // A copy of the handle: cancel() may close it (and clear the member) while it is in use.
    const HINTERNET request = open();
    if (!request) {
      const DWORD error = GetLastError();
      closeAll();
      return {false, 0, failureOf(error)};
    }
    std::wstring headers = wide("Content-Type: application/x-www-form-urlencoded\r\n" + authorization_);
    const DWORD length = static_cast<DWORD>(form.size());
    const bool sent = WinHttpSendRequest(request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                         const_cast<char*>(form.data()), length, length, 0) &&
                      WinHttpReceiveResponse(request, nullptr);
    // The header's copy of the secret goes as soon as it is sent.
    SecureZeroMemory(headers.data(), headers.size() * sizeof(wchar_t));
    PostAnswer answer;
    if (!sent) {
      answer = {false, 0, failureOf(GetLastError())};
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

  // Closing the handles from another thread ends the calls blocked on them.
  void cancel() override { closeAll(); }

 private:
  HINTERNET open() {
    std::lock_guard<std::mutex> hold(handles_);
    session_ = WinHttpOpen(L"norvel-host", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                           WINHTTP_NO_PROXY_BYPASS, 0);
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
    return request_;
  }

  void closeAll() {
    std::lock_guard<std::mutex> hold(handles_);
    for (HINTERNET* handle : {&request_, &connection_, &session_}) {
      if (*handle) WinHttpCloseHandle(*handle);
      *handle = nullptr;
    }
  }

  PostUrl url_;
  Timeouts timeouts_;
  std::string authorization_;
  std::mutex handles_;
  HINTERNET session_ = nullptr, connection_ = nullptr, request_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const PostUrl& url, const std::optional<Login>& login,
                                                 const Timeouts& timeouts) {
  return std::make_unique<WinHttpTransport>(url, login, timeouts);
}

}  // namespace norvel::host::post
