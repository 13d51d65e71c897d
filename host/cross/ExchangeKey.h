// An exchange as the cross-check compares it: word by word, the report left out, numbers by
// their value ("7" is "007") and other words in capitals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norvel::cross {

// out becomes the compared words of words (separated by blanks) joined by single blanks;
// bit i of reportWords leaves word i out.
void exchangeKey(std::string_view words, std::uint32_t reportWords, std::string& out);

}  // namespace norvel::cross
