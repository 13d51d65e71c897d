// The station settings file: where it is, its keys, and how multi-line values are kept
// on one line.
#pragma once

#include <string>
#include <string_view>

namespace norvel::station {

// Relative to the host's working folder; the platform layer resolves it.
inline constexpr const char* kFileName = "Plugins\\TOLKA.ini";
inline constexpr const char* kSection = "Settings";

inline constexpr const char* kOperators = "Operators";
inline constexpr const char* kName = "Name";
inline constexpr const char* kAddress = "Address";
inline constexpr const char* kClaimed = "Claimed";
inline constexpr const char* kCategory = "Category";
inline constexpr const char* kContest = "Contest";
inline constexpr const char* kEmail = "Email";
inline constexpr const char* kClub = "Club";
inline constexpr const char* kSoapBox = "SoapBox";

// CR becomes "<CR>", then LF becomes "<LF>", so the value fits on one line of the file.
std::string encodeLines(std::string_view value);
// "<CR>" becomes CR, then "<LF>" becomes LF (also where the operator typed those marks).
std::string decodeLines(std::string_view stored);

}  // namespace norvel::station
