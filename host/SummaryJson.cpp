#include "host/SummaryJson.h"

#include <charconv>
#include <cstdio>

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

std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(ch));
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string jsonNumbers(const BandNumbers& b) {
  return "\"qsos\": " + std::to_string(b.qsos) + ", \"points\": " + std::to_string(b.points) +
         ", \"multipliers\": " + std::to_string(b.multipliers);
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

std::string summaryJson(const SummaryNumbers& numbers, const CheckCounts& checks) {
  std::string out = "{\n  \"bands\": [";
  for (std::size_t i = 0; i < numbers.bands.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"band\": " + jsonText(numbers.bands[i].band) + ", " + jsonNumbers(numbers.bands[i]) + "}";
  }
  out += numbers.bands.empty() ? "],\n" : "\n  ],\n";
  out += "  \"total\": {" + jsonNumbers(numbers.total) + "},\n";
  out += "  \"score\": " + std::to_string(numbers.score) + ",\n";
  out += "  \"checks\": {\"qsos\": " + std::to_string(checks.qsos) +
         ", \"duplicates\": " + std::to_string(checks.duplicates) +
         ", \"newMultipliers\": " + std::to_string(checks.newMultipliers) +
         ", \"rejectedExchanges\": " + std::to_string(checks.rejectedExchanges) +
         ", \"withoutCountry\": " + std::to_string(checks.withoutCountry) + "}\n}\n";
  return out;
}

}  // namespace norvel::host
