#include "host/cross/CrossInput.h"

namespace norvel::cross {

bool LogInput::add(std::int32_t minute, std::uint32_t line, std::uint8_t band, std::string_view worked,
                   std::string_view sent, std::string_view received) {
  constexpr std::size_t kLongest = 255;
  if (worked.size() > kLongest || sent.size() > kLongest || received.size() > kLongest) return false;
  QsoInput q;
  q.minute = minute;
  q.line = line;
  q.band = band;
  q.text = static_cast<std::uint32_t>(text.size());
  q.workedSize = static_cast<std::uint8_t>(worked.size());
  q.sentSize = static_cast<std::uint8_t>(sent.size());
  q.receivedSize = static_cast<std::uint8_t>(received.size());
  text.append(worked).append(sent).append(received);
  qsos.push_back(q);
  return true;
}

}  // namespace norvel::cross
