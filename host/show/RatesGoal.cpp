/*
 * Sets a run beside a goal hour by hour, counting the hours from each one's own contest start so
 * that logs of different dates can be compared. byContestHour turns each rate report into arrays
 * indexed by contest hour, compareWithGoal pairs them into one GoalComparison, and the table, the
 * line and the JSON all read that result.
 */
#include "host/show/RatesGoal.h"

#include <algorithm>
#include <cstdio>

#include "host/show/RatesJson.h"
#include "text/Quantity.h"

namespace norvel::host::rates {
namespace {

constexpr UtcSeconds kHour = 3600;

// Both vectors have the same length, and index 0 is contest hour 1.
struct ByContestHour {
  std::vector<int> qsos;
  std::vector<long long> score;  // at each hour's end, carried over empty hours
};

// A start at 12:00 with rows at 12:00 (score 100) and 15:00 (score 250) gives the scores 100, 100,
// 100, 250, with no QSOs in the two hours between. The rows must be in time order.
ByContestHour byContestHour(const RateReport& report, UtcSeconds start) {
  ByContestHour by;
  // Rows begin on the clock hour, so the start is taken down to its own; otherwise the 12:00 row
  // would fall before a start at 12:30.
  const UtcSeconds first = hourOf(start);
  long long score = 0;
  for (const HourRow& row : report.hours) {
    if (row.start < first) {
      score = row.scoreAtEnd;  // before the contest: counted in the score, in no hour
      continue;
    }
    const std::size_t hour = static_cast<std::size_t>((row.start - first) / kHour);
    while (by.score.size() < hour) {
      by.qsos.push_back(0);
      by.score.push_back(score);
    }
    by.qsos.push_back(row.qsos);
    by.score.push_back(score = row.scoreAtEnd);
  }
  return by;
}

std::string printed(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

GoalComparison compareWithGoal(const RateReport& run, UtcSeconds runStart, const RateReport& goal,
                               UtcSeconds goalStart) {
  GoalComparison c;
  const ByContestHour mine = byContestHour(run, runStart), theirs = byContestHour(goal, goalStart);
  c.goalFinal = goal.finalScore;
  c.goalQsoCount = goal.qsos;
  c.score = run.finalScore;
  // Counts from 1: with a start at 12:00, a now of 14:20 is hour 3. Before the hour of the start
  // it is 0 or less, and no hour of the run is filled.
  c.nowHour = run.qsos == 0 ? 0 : static_cast<int>((hourOf(run.now) - hourOf(runStart)) / kHour) + 1;
  const std::size_t rows = std::max(mine.score.size(), theirs.score.size());
  for (std::size_t i = 0; i < rows; ++i) {
    GoalHour h;
    h.hour = static_cast<int>(i) + 1;
    h.start = hourOf(runStart) + static_cast<UtcSeconds>(i) * kHour;
    // Hours still to come stay without values, which the table shows as blanks and the JSON as
    // null; a zero would read as an hour without QSOs.
    if (h.hour <= c.nowHour) {
      h.qsos = i < mine.qsos.size() ? mine.qsos[i] : 0;
      h.score = i < mine.score.size() ? mine.score[i] : run.finalScore;
    }
    h.goalQsos = i < theirs.qsos.size() ? theirs.qsos[i] : 0;
    h.goalScore = i < theirs.score.size() ? theirs.score[i] : goal.finalScore;
    c.hours.push_back(h);
  }
  if (c.nowHour >= 1) {
    const std::size_t now = static_cast<std::size_t>(c.nowHour - 1);
    // The goal's score at the end of the current hour, even early in that hour; past the goal's
    // last row, its final score.
    c.goalScoreThen = now < theirs.score.size() ? theirs.score[now] : goal.finalScore;
  }
  if (run.projection) c.projected = run.projection->score;
  return c;
}

std::string aheadOrBehind(long long difference) {
  if (difference == 0) return "level";
  return (difference > 0 ? "ahead by " : "behind by ") + std::to_string(difference > 0 ? difference : -difference);
}

std::string goalTable(const GoalComparison& c) {
  std::string text = printed("Goal: score %lld, ", c.goalFinal) + quantity(c.goalQsoCount, "QSO") + "\n";
  text += "Hour  UTC hour          QSOs    Score  Goal QSOs  Goal score  Ahead\n";
  for (const GoalHour& h : c.hours) {
    text += printed("%4d  %s", h.hour, utcDateMinute(h.start).c_str());
    // qsos and score are filled together, so one test covers both. The blanks take the same 15
    // characters, which keeps the goal's columns in place.
    if (h.score)
      text += printed("%6d%9lld", *h.qsos, *h.score);
    else
      text += printed("%6s%9s", "", "");
    text += printed("%11d%12lld", h.goalQsos, h.goalScore);
    text += h.score ? printed("%7lld\n", *h.score - h.goalScore) : std::string("\n");
  }
  text += "\n" + printed("Now, contest hour %d: %lld against the goal's %lld: ", c.nowHour, c.score, c.goalScoreThen) +
          aheadOrBehind(c.score - c.goalScoreThen) + "\n";
  if (c.projected)
    text += printed("Projected %lld against the goal's final %lld: ", *c.projected, c.goalFinal) +
            aheadOrBehind(*c.projected - c.goalFinal) + "\n";
  return text;
}

std::string goalLine(const GoalComparison& c) {
  return printed("goal: %lld against %lld at contest hour %d, ", c.score, c.goalScoreThen, c.nowHour) +
         aheadOrBehind(c.score - c.goalScoreThen);
}

nlohmann::ordered_json toJson(const GoalComparison& c) {
  nlohmann::ordered_json hours = nlohmann::ordered_json::array();
  for (const GoalHour& h : c.hours) {
    nlohmann::ordered_json row = {{"hour", h.hour}, {"start", isoUtc(h.start)}};
    // Both arms are wrapped because an int and nullptr have no common type.
    row["qsos"] = h.qsos ? nlohmann::ordered_json(*h.qsos) : nlohmann::ordered_json(nullptr);
    row["score"] = h.score ? nlohmann::ordered_json(*h.score) : nlohmann::ordered_json(nullptr);
    row["goal_qsos"] = h.goalQsos;
    row["goal_score"] = h.goalScore;
    hours.push_back(std::move(row));
  }
  return {{"goal_score", c.goalFinal},
          {"goal_qsos", c.goalQsoCount},
          {"hours", hours},
          {"now_hour", c.nowHour},
          {"score", c.score},
          {"goal_score_then", c.goalScoreThen},
          {"ahead", c.score - c.goalScoreThen},
          {"projected", c.projected ? nlohmann::ordered_json(*c.projected) : nlohmann::ordered_json(nullptr)},
          {"projected_ahead",
           c.projected ? nlohmann::ordered_json(*c.projected - c.goalFinal) : nlohmann::ordered_json(nullptr)}};
}

}  // namespace norvel::host::rates
