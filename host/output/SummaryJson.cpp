#include "host/output/SummaryJson.h"

#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "text/Text.h"

namespace norvel::host {
namespace {

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  for (std::size_t at; (at = text.find(separator, pos)) != std::string_view::npos; pos = at + separator.size()) {
    parts.push_back(text.substr(pos, at - pos));
  }
  parts.push_back(text.substr(pos));
  return parts;
}

std::optional<int> number(std::string_view text) {
  const std::string_view digits = trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// "20\t 4\t 9\t 3": a band (or "Total") with its QSOs, points and multipliers.
std::optional<BandNumbers> bandLine(std::string_view line) {
  const auto cells = split(line, "\t");
  if (cells.size() != 4) return std::nullopt;
  const auto qsos = number(cells[1]), points = number(cells[2]), multipliers = number(cells[3]);
  if (!qsos || !points || !multipliers) return std::nullopt;
  return BandNumbers{std::string(cells[0]), *qsos, *points, *multipliers};
}

}  // namespace

std::optional<SummaryNumbers> readSummary(std::string_view summary) {
  const auto lines = split(summary, "\r\n");
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != "Band\tQSOs\tPoints\tDXCC") ++i;
  SummaryNumbers numbers;
  for (++i; i < lines.size() && !lines[i].starts_with("Total\t"); ++i) {
    auto band = bandLine(lines[i]);
    if (!band) return std::nullopt;
    numbers.bands.push_back(std::move(*band));
  }
  if (i + 1 >= lines.size()) return std::nullopt;
  auto total = bandLine(lines[i]);
  if (!total) return std::nullopt;
  numbers.total = std::move(*total);
  const std::string scoreLine(lines[i + 1]);
  int points = 0, multipliers = 0, score = 0;
  if (std::sscanf(scoreLine.c_str(), "Score = %d + %d = %d", &points, &multipliers, &score) != 3) return std::nullopt;
  numbers.score = score;
  return numbers;
}

std::string summaryJson(const SummaryNumbers& numbers, const CheckCounts& checks, const Findings& findings) {
  // ordered_json keeps the keys in the order written, which is the order a reader expects.
  using nlohmann::ordered_json;
  const auto counted = [](const BandNumbers& b) {
    return ordered_json{{"qsos", b.qsos}, {"points", b.points}, {"multipliers", b.multipliers}};
  };
  ordered_json bands = ordered_json::array();
  for (const BandNumbers& b : numbers.bands) {
    ordered_json band{{"band", b.band}};
    band.update(counted(b));
    bands.push_back(std::move(band));
  }
  ordered_json listed = ordered_json::array();
  for (const Finding& f : findings) {
    listed.push_back({{"record", f.record}, {"byte", f.byte}, {"kind", f.kind}, {"text", f.text}});
  }
  const ordered_json out{
      {"bands", std::move(bands)},
      {"total", counted(numbers.total)},
      {"score", numbers.score},
      {"checks",
       {{"qsos", checks.qsos},
        {"duplicates", checks.duplicates},
        {"newMultipliers", checks.newMultipliers},
        {"rejectedExchanges", checks.rejectedExchanges},
        {"withoutCountry", checks.withoutCountry}}},
      {"findings", std::move(listed)}};
  // Texts from the log need not be UTF-8: replace what is not, rather than refuse the log.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace norvel::host
