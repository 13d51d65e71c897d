/*
 * Works out which text of a call to look up for its country, without reading any country table
 * itself. portableLookup cuts the call at its slashes, rules out /MM and /AM before it drops
 * suffixes from the end, and then chooses by how many parts are left. It compares with capitals,
 * so callers pass the call in upper case.
 */
#include "host/log/country/CallRules.h"

#include <algorithm>
#include <array>
#include <vector>

namespace norvel::host {
namespace {

// Suffixes that say how the station operates, not where.
bool isOperatingSuffix(std::string_view part) {
  static constexpr std::array<std::string_view, 5> kSuffixes{"P", "M", "A", "QRP", "LH"};
  return std::find(kSuffixes.begin(), kSuffixes.end(), part) != kSuffixes.end();
}

std::vector<std::string_view> splitParts(std::string_view call) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= call.size()) {
    const std::size_t slash = std::min(call.find('/', pos), call.size());
    // Empty parts are dropped: /DL4ABM gives one part, and a lone slash none, which portableLookup
    // answers with kNowhere.
    if (slash > pos) parts.push_back(call.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return parts;
}

// UA3XYZ with area 9 reads as UA9XYZ: the last digit before the suffix letters is the area.
std::string withCallArea(std::string_view call, char area) {
  std::string moved(call);
  // Searching from the end spares a digit that opens the prefix: 4X1AB with area 6 becomes 4X6AB.
  // A call without a digit stays as it is.
  const auto digit = moved.find_last_of("0123456789");
  if (digit != std::string::npos) moved[digit] = area;
  return moved;
}

}  // namespace

PortableLookup portableLookup(std::string_view call) {
  using Look = PortableLookup::Look;
  std::vector<std::string_view> parts = splitParts(call);
  if (parts.size() > 1 && (parts.back() == "MM" || parts.back() == "AM")) return {};
  while (parts.size() > 1 && isOperatingSuffix(parts.back())) parts.pop_back();

  if (parts.size() == 1) return {Look::kExactThenPrefix, std::string(parts[0])};
  if (parts.size() != 2) return {};
  const std::string_view home = parts[0], other = parts[1];
  if (other.size() == 1 && other[0] >= '0' && other[0] <= '9') return {Look::kPrefix, withCallArea(home, other[0])};
  // On equal lengths the part in front wins.
  return {Look::kPrefix, std::string(home.size() <= other.size() ? home : other)};
}

bool isKg4UsaCall(std::string_view call) {
  if (!call.starts_with("KG4")) return false;
  const std::string_view suffix = call.substr(3);
  const auto isLetter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
  const bool twoLetters = suffix.size() == 2 && isLetter(suffix[0]) && isLetter(suffix[1]);
  return !twoLetters;
}

}  // namespace norvel::host
