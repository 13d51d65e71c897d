// A count with its noun, the noun in the singular for one: "1 QSO", "2 QSOs", "1 country".
#pragma once

#include <string>
#include <string_view>

namespace norvel {

// The plural is the singular with an s unless given.
inline std::string quantity(long long n, std::string_view one, std::string_view many = {}) {
  const std::string number = std::to_string(n) + " ";
  if (n == 1) return number + std::string(one);
  return number + (many.empty() ? std::string(one) + "s" : std::string(many));
}

}  // namespace norvel
