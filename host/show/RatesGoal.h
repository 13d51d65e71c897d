// This contest beside a goal (last time's log, scored the same way): hour by hour of the
// contest, the QSOs and the score of each, and how far ahead or behind the run is now.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/show/Rates.h"

namespace norvel::host::rates {

struct GoalHour {
  int hour = 0;                     // the contest's, from 1
  UtcSeconds start = 0;             // this contest's clock hour
  std::optional<int> qsos;          // this contest's; absent past now
  std::optional<long long> score;   // at the hour's end
  int goalQsos = 0;
  long long goalScore = 0;
};

struct GoalComparison {
  std::vector<GoalHour> hours;
  int nowHour = 0;                  // the contest hour of now
  long long score = 0;              // now
  long long goalScoreThen = 0;      // the goal's at the end of the same contest hour
  long long goalFinal = 0;
  int goalQsoCount = 0;
  std::optional<long long> projected;
};

// Contest hours are counted from the clock hour of each log's start (--start or the first
// QSO for this one, the goal's first QSO for the goal).
GoalComparison compareWithGoal(const RateReport& run, UtcSeconds runStart, const RateReport& goal,
                               UtcSeconds goalStart);

// "ahead by 38", "behind by 7", "level".
std::string aheadOrBehind(long long difference);
std::string goalTable(const GoalComparison& comparison);
// One line for a live run: "goal: 958 against 920 at contest hour 24, ahead by 38".
std::string goalLine(const GoalComparison& comparison);
nlohmann::ordered_json toJson(const GoalComparison& comparison);

}  // namespace norvel::host::rates
