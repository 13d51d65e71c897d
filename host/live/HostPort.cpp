#include "host/live/HostPort.h"

#include <charconv>

namespace norvel::host {

HostPortText splitHostPort(std::string_view text) {
  HostPortText parts;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return {{}, {}, HostPortFault::UnclosedBracket};
    parts.host = text.substr(1, close - 1);
    const std::string_view after = text.substr(close + 1);
    if (after.starts_with(':')) parts.port = after.substr(1);
    else if (!after.empty()) parts.fault = HostPortFault::TextAfterBracket;
    return parts;
  }
  const std::size_t colon = text.rfind(':');
  parts.host = text.substr(0, colon);
  if (colon != std::string_view::npos) parts.port = text.substr(colon + 1);
  return parts;
}

std::string urlHost(std::string_view host) {
  return host.find(':') == std::string_view::npos ? std::string(host) : "[" + std::string(host) + "]";
}

std::optional<int> portNumber(std::string_view text, int lowest) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < lowest || number > 65535)
    return std::nullopt;
  return number;
}

}  // namespace norvel::host
