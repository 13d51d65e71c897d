#include "report/ReplaceAll.h"

namespace norvel {

std::string ReplaceAll(std::string_view source, std::string_view find, std::string_view replacement) {
  if (find.empty() || find == replacement) return std::string(source);
  std::string out;
  out.reserve(source.size());
  std::size_t from = 0;
  for (std::size_t at = source.find(find); at != std::string_view::npos; at = source.find(find, from)) {
    out.append(source, from, at - from).append(replacement);
    from = at + find.size();
  }
  out.append(source, from);
  return out;
}

}  // namespace norvel
