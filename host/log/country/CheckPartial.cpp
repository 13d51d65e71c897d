/*
 * Reads a list of calls into a set, trimmed and in capitals, and looks calls up in the same form,
 * so that neither case nor surrounding blanks matter.
 */
#include "host/log/country/CheckPartial.h"

#include <algorithm>

#include "text/Text.h"
#include "host/os/TextFile.h"

namespace norvel::host {

CheckPartial CheckPartial::parse(std::string_view text) {
  CheckPartial db;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.front() != '#') db.calls_.insert(asciiUpper(line));
  }
  return db;
}

CheckPartial CheckPartial::load(const std::string& path) { return parse(readWholeFile(path)); }

bool CheckPartial::knows(std::string_view call) const {
  const std::string whole = asciiUpper(trimmed(call));
  if (calls_.count(whole) != 0) return true;
  std::string_view longest;
  for (std::size_t pos = 0; pos <= whole.size();) {
    const std::size_t slash = std::min(whole.find('/', pos), whole.size());
    const std::string_view part = std::string_view(whole).substr(pos, slash - pos);
    // Strictly longer, so of two parts of equal length the first is looked up.
    if (part.size() > longest.size()) longest = part;
    pos = slash + 1;
  }
  // Equal sizes mean the call has no slash, and the whole was already looked up above.
  return longest.size() != whole.size() && calls_.count(std::string(longest)) != 0;
}

}  // namespace norvel::host
