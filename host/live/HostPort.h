// A host and its port as the scoreboard's URL and the page's address write them:
// "scores.example.org:80", "192.0.2.1:80", "[2001:db8::1]:80", each also without its port.
// What a missing port means, and which ports are allowed, is the caller's to say.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norvel::host {

enum class HostPortFault { None, UnclosedBracket, TextAfterBracket };

struct HostPortText {
  std::string_view host;                 // an IPv6 address without its brackets; may be empty
  std::optional<std::string_view> port;  // what follows the host's colon, when there is one
  HostPortFault fault = HostPortFault::None;
};

// An address in brackets ends at its "]"; any other host at its last colon.
HostPortText splitHostPort(std::string_view text);

// host as a URL writes it: an IPv6 address in brackets.
std::string urlHost(std::string_view host);

// The port's number, when text is one from lowest to 65535 and nothing else.
std::optional<int> portNumber(std::string_view text, int lowest);

}  // namespace norvel::host
