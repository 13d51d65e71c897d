/*
 * Builds calls from a prefix, a digit and letters, and garbles them by one edit: a symbol added,
 * dropped or replaced, or two neighbours swapped. Both jobs rest on the set of calls handed out so
 * far: make refuses a candidate one edit from a member, and miscopied keeps a garbled text only if
 * it leads back to its own call. Draws come from the caller's Random in sequence, so a changed
 * table or draw order changes what a seed yields.
 */
#include "tools/contest-sim/SimCalls.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

namespace norvel::sim {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
constexpr const char* kPrefixes[] = {"DL", "DK", "DJ", "F", "G", "M", "I", "IK", "EA", "EC", "OH", "OG", "SM", "SA",
                                     "LA", "LB", "OZ", "ES", "YL", "LY", "SP", "SQ", "OK", "OL", "OM", "HA", "YU",
                                     "S5", "9A", "UA", "RA", "RU", "UR", "JA", "JH", "K", "W", "N", "AA", "VE", "PY",
                                     "LU", "VK", "ZL", "ZS", "CT", "EI", "ON", "PA", "HB9", "OE", "YO", "LZ", "SV"};

char pick(std::string_view from, Random& random) { return from[random.below(static_cast<std::uint32_t>(from.size()))]; }

}  // namespace

// Looks up each text one edit away in made_, so the cost grows with the length of text, not with
// the calls made. It stops at enough hits: 1 asks for any neighbour, 2 tells one hit from several.
int SimCalls::madeOneEditFrom(const std::string& text, int enough) const {
  int found = 0;
  std::string edit;
  const auto look = [&](const std::string& candidate) {
    if (candidate != text && made_.count(candidate) != 0) ++found;
    return found >= enough;
  };
  for (std::size_t i = 0; i <= text.size(); ++i) {
    for (char c : kSymbols) {
      edit = text;
      edit.insert(i, 1, c);
      if (look(edit)) return found;
      if (i == text.size() || c == text[i]) continue;
      edit = text;
      edit[i] = c;
      if (look(edit)) return found;
    }
    if (i == text.size()) break;
    edit = text;
    edit.erase(i, 1);
    if (look(edit)) return found;
    if (i + 1 < text.size() && text[i] != text[i + 1]) {
      edit = text;
      std::swap(edit[i], edit[i + 1]);
      if (look(edit)) return found;
    }
  }
  return found;
}

std::string SimCalls::make(Random& random) {
  for (;;) {
    std::string call = kPrefixes[random.below(static_cast<std::uint32_t>(std::size(kPrefixes)))];
    call += static_cast<char>('0' + random.below(10));
    const std::uint32_t letters = 1 + (random.chance(0.9) ? 1 + random.below(2) : 0);
    for (std::uint32_t i = 0; i < letters; ++i) call += pick(kLetters, random);
    if (random.chance(0.02)) call += random.chance(0.5) ? "/P" : "/M";
    if (made_.count(call) == 0 && madeOneEditFrom(call, 1) == 0) {
      made_.insert(call);
      return call;
    }
  }
}

std::string SimCalls::miscopied(const std::string& call, Random& random) const {
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string copy = call;
    const std::uint32_t at = random.below(static_cast<std::uint32_t>(call.size()));
    const std::uint32_t kind = random.below(10);
    // Seven tries in ten replace a symbol. A replacement by the same symbol, or a swap at the last
    // one, leaves call unchanged and uses up a try.
    if (kind < 7) {
      copy[at] = pick(kSymbols, random);
    } else if (kind == 7) {
      copy.erase(at, 1);
    } else if (kind == 8) {
      copy.insert(at, 1, pick(kLetters, random));
    } else if (at + 1 < copy.size()) {
      std::swap(copy[at], copy[at + 1]);
    }
    // Still shaped like a call, and pointing at call alone.
    if (copy == call || copy.empty() || copy.front() == '/' || copy.back() == '/' || made_.count(copy) != 0) continue;
    // One edit undoes another, so a call from make is itself a hit, and a single hit means no
    // other call is near.
    if (madeOneEditFrom(copy, 2) == 1) return copy;
  }
  return {};
}

}  // namespace norvel::sim
