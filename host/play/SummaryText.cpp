/*
 * Reads numbers and names out of the summary text the plug-in returns. readSummary takes the table
 * as a whole and gives nothing if one line of it does not fit, while the other readers look for a
 * marker and read just what follows it. A part that can't be read comes back as an empty optional,
 * not as an exception. The helpers pass views into the caller's text, and the results copy what
 * they keep.
 */
#include "host/play/SummaryText.h"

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
  // The rest after the last separator, so there is at least one part, an empty one for empty text.
  parts.push_back(text.substr(pos));
  return parts;
}

std::optional<int> number(std::string_view text) {
  const std::string_view digits = trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole cell must be a number that fits an int: " 4" gives 4, while "4x", a blank cell or an
  // overflow gives nothing.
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

// "Score = 6 + 2 = 8" from its start.
std::optional<int> scoreLine(std::string_view from) {
  // Cut at the line's end, because blanks in a sscanf format also match line breaks and could read
  // on into the next line. The copy gives sscanf the terminated string it needs.
  const std::string line(from.substr(0, from.find('\n')));
  int points = 0, multipliers = 0, score = 0;
  if (std::sscanf(line.c_str(), "Score = %d + %d = %d", &points, &multipliers, &score) != 3) return std::nullopt;
  return score;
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
  // Catches a missing heading, a missing Total line and a Total line with nothing after it, as the
  // score is read from the next line.
  if (i + 1 >= lines.size()) return std::nullopt;
  auto total = bandLine(lines[i]);
  if (!total) return std::nullopt;
  numbers.total = std::move(*total);
  const auto score = scoreLine(lines[i + 1]);
  if (!score) return std::nullopt;
  numbers.score = *score;
  return numbers;
}

std::optional<int> summaryScore(std::string_view summary) {
  const std::size_t at = summary.find("Score = ");
  if (at == std::string_view::npos) return std::nullopt;
  return scoreLine(summary.substr(at));
}

std::optional<long long> summaryTotal(std::string_view summary) {
  // The leading line break ties the match to the start of a line; at + 1 then steps over it.
  const std::size_t at = summary.find("\nTotal\t");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string line(summary.substr(at + 1, summary.find('\n', at + 1) - at - 1));
  long long total = 0;
  // Reading stops after the first number, the QSOs: "Total\t 4\t 9\t 3" gives 4.
  if (std::sscanf(line.c_str(), "Total\t %lld", &total) != 1) return std::nullopt;
  return total;
}

std::optional<SummaryTitle> summaryTitle(std::string_view summary) {
  // "   NORVEL WW DX CONTEST  2024 \r\n      Contestant: UA3XYZ\r\n..."
  const std::size_t firstEnd = summary.find('\n');
  const std::string_view first = trimmed(summary.substr(0, firstEnd));
  // Trimming has removed the blank after the year, so the last space left is the one before it.
  const std::size_t yearAt = first.find_last_of(' ');
  const std::size_t callAt = summary.find("Contestant: ");
  if (firstEnd == std::string_view::npos || yearAt == std::string_view::npos || callAt == std::string_view::npos) {
    return std::nullopt;
  }
  SummaryTitle title;
  title.contest = std::string(trimmed(first.substr(0, yearAt)));
  try {
    // stoi throws on text that is no number or is too large, which here means no title.
    title.year = std::stoi(std::string(first.substr(yearAt + 1)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const std::size_t callEnd = summary.find_first_of("\r\n", callAt);
  // 12 is the length of "Contestant: ". When no line end follows, the length stays huge and substr
  // takes the rest of the text.
  title.call = std::string(trimmed(summary.substr(callAt + 12, callEnd - callAt - 12)));
  return title;
}

}  // namespace norvel::host
