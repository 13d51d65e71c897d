/*
 * Compares the score and contest a log's header states with those the caller passes in. Both
 * checks only read the log and return at most one finding, none where the header states nothing to
 * compare.
 */
#include "host/log/cabrillo/CabrilloKinds.h"

#include <string>
#include <vector>

#include "text/Text.h"

namespace norvel::host {

std::optional<Finding> claimedScoreMismatch(const CabrilloLog& log, long long score) {
  if (!log.claimedScore || *log.claimedScore == score) return std::nullopt;
  const CabrilloTag* tag = log.find("CLAIMED-SCORE");
  return Finding{0, tag ? tag->byte : 0, "claimed-score",
                 "line " + std::to_string(tag ? tag->line : 0) + ": CLAIMED-SCORE " +
                     std::to_string(*log.claimedScore) + " is not the score the plug-in gives the log, " +
                     std::to_string(score)};
}

namespace {

// The words are views into text, which must outlive them. Runs of blanks count as one break, and
// blanks at either end make no word.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = text.find_first_not_of(kBlanks, at)) {
    const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

}  // namespace

std::optional<Finding> contestMismatch(const CabrilloLog& log, std::string_view contest) {
  const CabrilloTag* tag = log.find("CONTEST");
  if (!tag || tag->value.empty()) return std::nullopt;
  const std::vector<std::string_view> given = words(tag->value), ours = words(contest);
  // Given both ends, std::equal also fails on differing word counts, so a title that merely begins
  // like the contest's is a mismatch.
  if (std::equal(given.begin(), given.end(), ours.begin(), ours.end(), equalsIgnoringAsciiCase)) return std::nullopt;
  return Finding{0, tag->byte, "contest-name",
                 "line " + std::to_string(tag->line) + ": CONTEST: " + tag->value + " is not this contest, " +
                     std::string(contest) + ": a robot files the log under the contest its CONTEST: gives"};
}

}  // namespace norvel::host
