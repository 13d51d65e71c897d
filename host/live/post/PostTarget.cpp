/*
 * Turns text given by the user into checked values for a post: a URL into scheme, host, port and
 * path, and a file or two environment variables into a login. It also encodes the form field that
 * carries the score. Bad input ends in an exception whose message can be shown as it is, since it
 * repeats neither the URL nor a password. The functions share no state.
 */
#include "host/live/post/PostTarget.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "host/live/HostPort.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "text/Text.h"

namespace norvel::host::post {
namespace {

// Takes off the CR that std::getline leaves from a CRLF file, which would otherwise become part of
// the user or password. Spaces stay, as part of the value.
std::string withoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace

// The port is written even when it is the scheme's default, so a https URL without one gives an
// origin ending in ":443".
std::string PostUrl::origin() const {
  return scheme + "://" + urlHost(host) + ":" + std::to_string(port);
}

PostUrl parsePostUrl(std::string_view url) {
  PostUrl parsed;
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) throw std::invalid_argument("the scoreboard's URL must start with http:// or https://");
  parsed.scheme = asciiLower(url.substr(0, schemeEnd));
  if (parsed.scheme != "http" && parsed.scheme != "https")
    throw std::invalid_argument("the scoreboard's URL must start with http:// or https://");
  std::string_view rest = url.substr(schemeEnd + 3);
  const std::size_t pathAt = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, pathAt);
  parsed.path = pathAt == std::string_view::npos ? "/" : std::string(rest.substr(pathAt));
  // A fragment is not sent to a server: "/a?b#c" becomes "/a?b", and a lone "#c" leaves an empty
  // path for the next line to fill.
  if (const std::size_t fragment = parsed.path.find('#'); fragment != std::string::npos) parsed.path.erase(fragment);
  // A query straight after the host still needs a path: "?k=1" becomes "/?k=1".
  if (parsed.path.empty() || parsed.path[0] != '/') parsed.path.insert(0, "/");
  // Looks at the authority alone, so an @ in the path or query is allowed.
  if (authority.find('@') != std::string_view::npos)
    throw std::invalid_argument("the scoreboard's URL carries a user or password: give them in a file or in " +
                                std::string(kUserVariable) + " and " + kPasswordVariable + " instead");
  const HostPortText parts = splitHostPort(authority);
  if (parts.fault == HostPortFault::UnclosedBracket) throw std::invalid_argument("the scoreboard's URL has an unclosed [");
  if (parts.fault == HostPortFault::TextAfterBracket)
    throw std::invalid_argument("the scoreboard's URL has text after its address");
  parsed.host = std::string(parts.host);
  if (parsed.host.empty()) throw std::invalid_argument("the scoreboard's URL names no host");
  parsed.port = parsed.secure() ? 443 : 80;
  // "http://host:/" is the scheme's port, as URLs have it.
  if (parts.port && !parts.port->empty()) {
    const std::optional<int> number = portNumber(*parts.port, 1);
    if (!number) throw std::invalid_argument("the scoreboard's URL has a port that is not a number from 1 to 65535");
    parsed.port = *number;
  }
  return parsed;
}

// The login file's bytes, a few at most: a folder or a device (/dev/zero) is no login file,
// a pipe is read only so far, and a file longer than a login is refused unread.
std::string loginText(const std::filesystem::path& file) {
  const std::string name = utf8Text(file);
  const std::string tooLong = "the login file " + name + " is longer than a login can be (" +
                              std::to_string(kMostLoginBytes) + " bytes)";
  std::error_code error;
  // A missing file makes is_regular_file false instead of throwing, so the read below reports it.
  // Exactly kMostLoginBytes still passes.
  if (std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) > kMostLoginBytes)
    throw std::runtime_error(tooLong);
  try {
    return readWholeFile(name, kMostLoginBytes);
  } catch (const FileError& e) {
    // A pipe has no size to test beforehand, so a failed read of one is reported as too long.
    if (std::filesystem::is_fifo(file, error)) throw std::runtime_error(tooLong);
    throw std::runtime_error(std::string("the login file cannot be read: ") + e.what());
  }
}

// Lines after the second are ignored. A missing second line gives an empty password, which is
// accepted; an empty user is not.
Login loginFromFile(const std::filesystem::path& file) {
  std::istringstream in(loginText(file));
  Login login;
  std::getline(in, login.user);
  std::getline(in, login.password);
  login.user = withoutLineEnd(std::move(login.user));
  login.password = withoutLineEnd(std::move(login.password));
  if (login.user.empty()) throw std::runtime_error("the login file " + file.string() + " has no user on its first line");
  return login;
}

std::optional<Login> loginFromEnvironment() {
  const char* user = std::getenv(kUserVariable);
  if (!user || !*user) return std::nullopt;
  const char* password = std::getenv(kPasswordVariable);
  return Login{user, password ? password : ""};
}

// The name goes out unencoded, so it must consist of plain characters. The value is encoded byte
// by byte: "a b&c" gives "a+b%26c".
std::string formField(std::string_view name, std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out(name);
  out += '=';
  for (char c : value) {
    // Without the unsigned type a byte from 0x80 up could be negative, and byte >> 4 would index
    // outside hex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '*';
    if (plain) out += c;
    else if (byte == ' ') out += '+';
    else out += {'%', hex[byte >> 4], hex[byte & 0xF]};
  }
  return out;
}

}  // namespace norvel::host::post
