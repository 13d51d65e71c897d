/*
 * Builds the text of the contest's rules from the constants and the exchange check used for the
 * scoring rules, so the numbers, names and examples follow them. The rules are first turned into
 * lists of strings, each list is joined into one phrase, and each phrase becomes a labelled
 * paragraph wrapped to the page width. The period, multiplier, score and duplicate lines are fixed
 * wording and have to be edited by hand when those rules change.
 */
#include "host/show/RulesText.h"

#include <vector>

#include "host/play/ContestRules.h"
#include "text/WordWrap.h"

namespace norvel::host {
namespace {

constexpr std::size_t kWidth = 80;

// "160, 80 and 10".
std::string listed(const std::vector<std::string>& items, const char* between, const char* last) {
  std::string text;
  // The separator goes before each item: nothing before the first, last before the final one,
  // between before the others. The first item is tested first, so a list of one gets no separator,
  // and an empty list gives an empty text.
  for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : i + 1 == items.size() ? last : between) + items[i];
  return text;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "Label: text", its later lines indented under the text.
std::string line(const std::string& label, const std::string& text) {
  // The 2 is the colon and the blank after the label: "Bands" is 5 long, so later lines are
  // indented by 7.
  return wrapped(label + ": " + text, kWidth, {.indent = label.size() + 2}) + "\n";
}

}  // namespace

std::string rulesText() {
  using namespace rules;
  std::vector<std::string> bands, modes, points, taken, refused;
  for (const std::string_view band : kBands) bands.emplace_back(band);
  for (const Mode& mode : kModes) modes.emplace_back(mode.name);
  for (const Points& p : kPoints) points.push_back(std::to_string(p.points) + " " + std::string(p.words));
  for (const std::string_view exchange : kTakenExamples) taken.push_back(quoted(exchange));
  // The reason is asked of exchangeRefusal itself, so the text shows the check's own answer for
  // each example.
  for (const std::string_view exchange : kRefusedExamples) refused.push_back(quoted(exchange) + " " + exchangeRefusal(exchange));
  return "NORVEL WW DX CONTEST, as the plug-in scores it\n" + line("Bands", listed(bands, ", ", " and ") + " m") +
         line("Modes", listed(modes, ", ", " and ")) +
         line("Period", "--start to --end, else the log's busiest 24 hours from a whole hour") +
         line("Points", listed(points, ", ", ", ")) +
         line("Multipliers", "each country once on each band, the QSOs without a country as one") +
         line("Score", "the points plus the multipliers") + line("Duplicates", "a call counts once on each band") +
         line("Exchange", "a serial of " + std::to_string(kFewestDigits) + " or " + std::to_string(kMostDigits) +
                              " digits (" + listed(taken, ", ", ", ") + "), never the report " + quoted(kReport)) +
         line("Refused", listed(refused, "; ", "; ")) +
         line("Not scored", "QSOs off the bands, the modes or the period (--all scores them)");
}

}  // namespace norvel::host
