// Where the score goes: the scoreboard's URL, and the user and password some scoreboards
// want, which come from a file or the environment and never from the command line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norvel::host::post {

struct PostUrl {
  std::string scheme;  // "http" or "https"
  std::string host;    // a name, an IPv4 address, or an IPv6 address without its brackets
  int port = 0;
  std::string path;    // with the query, "/" at least

  bool secure() const { return scheme == "https"; }
  // "http://127.0.0.1:8080": the URL as notes name it, without path or query, which may
  // carry a key of the scoreboard's.
  std::string origin() const;
};

// Throws std::invalid_argument for what is not an http or https URL, and for a URL that
// carries a user and password, which the command line would show to every user of the
// machine; the message never repeats them.
PostUrl parsePostUrl(std::string_view url);

struct Login {
  std::string user, password;
};

// The environment variables a login may come from.
inline constexpr const char* kUserVariable = "NORVEL_POST_USER";
inline constexpr const char* kPasswordVariable = "NORVEL_POST_PASSWORD";

// A file of two lines, the user and the password, of kMostLoginBytes at most. Throws
// std::runtime_error when the file cannot be read, is longer, is no file (a folder, a
// device) or has no user; the message names the file, never its content.
inline constexpr std::size_t kMostLoginBytes = 4096;
Login loginFromFile(const std::filesystem::path& file);
// Nothing when NORVEL_POST_USER is unset or empty.
std::optional<Login> loginFromEnvironment();

// name=value as application/x-www-form-urlencoded has it.
std::string formField(std::string_view name, std::string_view value);

}  // namespace norvel::host::post
