// What the outputs of a contest's cross-check are made from: every entrant's log as the check
// read it, the matcher's verdicts and what the plug-in scored of each entrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cross/CrossResult.h"
#include "host/log/UtcTime.h"
#include "host/play/ContestChecks.h"
#include "host/play/EntrantScore.h"

namespace norvel::host {

// A log's QSO lines as written, one per QSO in the order of its QSOs, for the reports.
class QsoLines {
 public:
  void add(std::string_view line) {
    text_.append(line);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::uint32_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(from, ends_[i] - from);
  }

 private:
  std::string text_;
  std::vector<std::uint32_t> ends_;
};

// A line of the log that is no QSO the check could read, and why.
struct UnreadLine {
  std::size_t line = 0;
  std::string why;
};

struct Entrant {
  std::string file;  // as the command line named it, or its folder and name
  std::string call;  // the own call, in capitals: CALLSIGN, else the log's station
  std::string category;
  std::string contest;  // CONTEST as the log names it; empty when it names none
  bool checklog = false;
  bool cabrillo = true;  // its lines are a Cabrillo log's, else an ADIF log's records
  std::optional<long long> claimedScore;  // CLAIMED-SCORE
  QsoLines lines;
  std::vector<UnreadLine> unread;
  std::size_t moreUnread = 0;  // unread lines not listed
  EntrantScore score;  // what the plug-in scored
  // The plug-in's score of the kept QSOs less the penalty; nothing when it could not score.
  std::optional<long long> checkedScore;
  long long penaltyPoints = 0;
};

// A file the check read no log from, and why.
struct LeftOut {
  std::string file, why;
};

// "2022-01-09 09:00 to 2022-01-10 09:00 UTC", or what part of it was given.
std::string periodText(const ContestPeriod& period);

struct CheckedContest {
  std::string contest;  // as the plug-in's summary names it
  ContestPeriod period;
  cross::CrossOptions options;
  std::vector<cross::LogInput> logs;  // the entrants' QSOs as the matcher reads them
  std::vector<std::string_view> bandNames;  // of the band numbers the logs give
  std::vector<Entrant> entrants;      // in the order of logs
  cross::CrossResult result;
  std::vector<LeftOut> leftOut;
  std::vector<std::string> notes;  // of two logs for one call, which was taken
};

}  // namespace norvel::host
