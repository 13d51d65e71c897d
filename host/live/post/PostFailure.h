// What became of a post that was not delivered, in the words its note gives: the same on
// every build, whichever library sent it.
#pragma once

#include <cstddef>
#include <string>

namespace norvel::host::post {

// What is read of an answer at the most: a scoreboard says OK in a few bytes.
inline constexpr std::size_t kMostAnswerHeaderBytes = 16 * 1024, kMostAnswerBodyBytes = 16 * 1024;

inline constexpr const char* kRefused = "the connection was refused";
inline constexpr const char* kConnectTimedOut = "no connection in time";
inline constexpr const char* kAnswerTimedOut = "no whole answer in time";
inline constexpr const char* kClosedEarly = "the server closed the connection before its answer was whole";
inline constexpr const char* kNotHttp = "the server's answer is not HTTP";
inline constexpr const char* kTooLong = "the server's answer is longer than 16 KB";
inline constexpr const char* kUnknownHost = "the host name is not known";
inline constexpr const char* kNotSent = "the request could not be sent";
inline constexpr const char* kCancelled = "cancelled";

inline std::string certificateRefused(const std::string& reason) {
  return "the server's certificate was refused" + (reason.empty() ? std::string() : " (" + reason + ")");
}
inline constexpr const char* kCertificateOrChannelRefused =
    "the server's certificate was refused, or the secure channel could not be agreed on";
inline std::string noTls(const std::string& reason) {
  return "no TLS connection" + (reason.empty() ? std::string() : " (" + reason + ")");
}
inline std::string statusRefused(int status) { return "the server answered " + std::to_string(status); }

}  // namespace norvel::host::post
