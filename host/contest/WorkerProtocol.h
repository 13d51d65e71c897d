// What passes between the cross-check and its scoring workers, as lines of printable ASCII
// (texts in hexadecimal), so that no console or pipe on the way changes a byte. In: the jobs,
// which a worker reads and plays whole while the check matches, up to a line "go"; then the
// QSOs each job keeps, up to a line "end". Out: each entrant's score, and at the end the
// worker's peak memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/play/ContestChecks.h"
#include "host/play/EntrantScore.h"

namespace norvel::host {

struct NumberedJob {
  std::uint32_t entrant = 0;
  EntrantJob job;
};

// A worker's share, and the contest period every entrant is scored in.
struct Jobs {
  ContestPeriod period;
  std::vector<NumberedJob> jobs;
};

inline constexpr std::string_view kJobsEnd = "go";

std::string jobsText(const Jobs& jobs);
// Throws std::invalid_argument for text that is no jobs.
Jobs readJobs(std::string_view text);

// By entrant, its QSOs in the order of its list, '1' for a QSO kept, '0' for one removed.
using KeptQsos = std::map<std::uint32_t, std::string>;
std::string keptText(const KeptQsos& kept);
// Throws std::invalid_argument for text that is no such list.
KeptQsos readKept(std::string_view text);

void appendScore(std::string& out, std::uint32_t entrant, const EntrantScore& score);
// What the data files' loading noted, for the run to say once.
void appendNotes(std::string& out, std::string_view notes);
void appendPeak(std::string& out, std::uint64_t bytes);

struct WorkerAnswer {
  std::map<std::uint32_t, EntrantScore> scores;
  std::string notes;
  std::uint64_t peakBytes = 0;
  bool complete = false;  // its last line came
};
// What a worker wrote, as far as it is whole.
WorkerAnswer readAnswer(std::string_view text);

}  // namespace norvel::host
