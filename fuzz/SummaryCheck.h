// Reads a summary back against the model: the title, one line per band with the model's
// counts (in the order of the band keys), totals that are the sums of the band lines, and
// the credit line only where it belongs. Band texts may hold tabs and line breaks, so the
// band lines are matched as whole expected lines rather than split.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/HostModel.h"

namespace norvel::fuzz {

enum class YearShown { None, FourDigits, Either };

namespace detail {

inline std::string bandKey(const std::string& band) {
  return band.size() >= 20 ? band : std::string(20 - band.size(), '0') + band;
}

inline bool readInt(std::string_view s, std::size_t& at, long long& value) {
  const bool negative = at < s.size() && s[at] == '-';
  if (negative) ++at;
  const std::size_t digits = at;
  value = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') value = value * 10 + (s[at++] - '0');
  if (negative) value = -value;
  return at > digits;
}

inline bool readText(std::string_view s, std::size_t& at, std::string_view expected) {
  if (s.substr(at, expected.size()) != expected) return false;
  at += expected.size();
  return true;
}

// Finds an order of the expected lines whose concatenation is the whole of middle.
inline bool matchLines(std::string_view middle, std::size_t at, const std::vector<std::string>& lines,
                       std::vector<bool>& used, std::vector<std::size_t>& order, int& budget) {
  if (at == middle.size()) return order.size() == lines.size();
  if (--budget < 0) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (used[i] || middle.substr(at, lines[i].size()) != lines[i]) continue;
    used[i] = true;
    order.push_back(i);
    if (matchLines(middle, at + lines[i].size(), lines, used, order, budget)) return true;
    order.pop_back();
    used[i] = false;
  }
  return false;
}

}  // namespace detail

// Empty when the summary is right, else what is wrong with it.
inline std::string summaryFault(std::string_view s, const HostModel& m, YearShown year, bool credit) {
  using namespace detail;
  std::size_t at = 0;
  if (!readText(s, at, "   NORVEL WW DX CONTEST  ")) return "title";
  const std::string afterYear = " \r\n      Contestant: " + m.ownCall + "\r\nBand\tQSOs\tPoints\tDXCC\r\n";
  if (!readText(s, at, afterYear)) {
    if (year == YearShown::None) return "a year where none belongs";
    for (int i = 0; i < 4; ++i, ++at) {
      if (at >= s.size() || s[at] < '0' || s[at] > '9') return "year is not four digits";
    }
    if (!readText(s, at, afterYear)) return "title after the year";
  } else if (year == YearShown::FourDigits) {
    return "no year";
  }

  const std::size_t totalAt = s.rfind("Total\t ");
  if (totalAt == std::string_view::npos || totalAt < at) return "no total line";
  std::size_t t = totalAt + 7;
  long long q = 0, p = 0, x = 0, p2 = 0, x2 = 0, score = 0;
  if (!(readInt(s, t, q) && readText(s, t, "\t ") && readInt(s, t, p) && readText(s, t, "\t ") &&
        readInt(s, t, x) && readText(s, t, "\r\nScore = ") && readInt(s, t, p2) && readText(s, t, " + ") &&
        readInt(s, t, x2) && readText(s, t, " = ") && readInt(s, t, score) && readText(s, t, " \r\n"))) {
    return "total and score lines";
  }
  if (credit) {
    const std::string_view rest = s.substr(t);
    if (rest.size() <= 2 || rest.substr(0, 2) != "\r\n" || rest.find("\r\n", 2) != std::string_view::npos) {
      return "no credit line";
    }
  } else if (t != s.size()) {
    return "text after the score";
  }

  std::vector<std::string> lines;
  long long sumQ = 0, sumP = 0, sumX = 0;
  for (const std::string& band : m.store.bands) {
    const testing::BandTally b = m.tally(band);
    lines.push_back(band + "\t " + std::to_string(b.qsos) + "\t " + std::to_string(b.points) + "\t " +
                    std::to_string(b.multipliers) + "\r\n");
    sumQ += b.qsos;
    sumP += b.points;
    sumX += b.multipliers;
  }
  std::vector<bool> used(lines.size());
  std::vector<std::size_t> order;
  int budget = 100000;
  if (matchLines(s.substr(at, totalAt - at), 0, lines, used, order, budget)) {
    for (std::size_t i = 1; i < order.size(); ++i) {
      if (bandKey(m.store.bands[order[i - 1]]) < bandKey(m.store.bands[order[i]])) return "band order";
    }
  } else if (budget >= 0) {
    return "band lines";  // out of budget happens only for band texts built to look like band lines
  }
  if (q != sumQ || p != sumP || x != sumX) return "totals are not the sums of the band lines";
  if (p2 != p || x2 != x || score != p + x) return "score is not points plus multipliers";
  return {};
}

}  // namespace norvel::fuzz
