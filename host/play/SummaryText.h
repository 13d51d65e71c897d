// The numbers of the plug-in's summary, read back from its text: the one place that knows
// how the summary is laid out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::host {

// One row of the summary's table: a band as the summary names it ("160", "20m"), or its
// "Total" line. What the scoreboard's document and page show is these rows as they come.
struct BandNumbers {
  std::string band;
  int qsos = 0, points = 0, multipliers = 0;
  friend bool operator==(const BandNumbers&, const BandNumbers&) = default;
};

struct SummaryNumbers {
  std::vector<BandNumbers> bands;  // in the summary's order
  BandNumbers total;
  int score = 0;
};

// The whole table; nothing when the text is not laid out as the plug-in's summary is.
std::optional<SummaryNumbers> readSummary(std::string_view summary);

// The score at the end of a summary's "Score = P + M = S" line; nothing without one.
std::optional<int> summaryScore(std::string_view summary);
// The QSO count of a summary's "Total" line; nothing without one.
std::optional<long long> summaryTotal(std::string_view summary);

// The own call, the contest and its year, as the summary's first two lines give them.
struct SummaryTitle {
  std::string call, contest;
  int year = 0;
};
std::optional<SummaryTitle> summaryTitle(std::string_view summary);

}  // namespace norvel::host
