// The entrants of a contest's cross-check: each file read as a log of any contest's layout,
// what its header says of the entrant, its QSOs as the matcher reads them; one log taken for
// each call, of the contest the run checks, in one contest period.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/play/ContestChecks.h"
#include "host/show/CheckedContest.h"

namespace norvel::host {

struct EntrantRead {
  std::optional<std::string> leftOut;  // why the file gives no log, else nothing
  Entrant entrant;
  cross::LogInput log;
  std::filesystem::file_time_type modified{};
  std::uint64_t size = 0, fingerprint = 0;  // of the bytes read (fileFingerprint)
};

// The file at path (UTF-8) read for the check, a Cabrillo log of any contest's layout; never
// throws.
EntrantRead readEntrant(const std::string& path, bool strict);

// The band numbers readEntrant gives the QSOs (QsoInput::band): ADIF's bands, lowest first,
// and this for a frequency on none of them.
inline constexpr std::uint8_t kNoBand = 255;
std::vector<std::string_view> entrantBandNames();

// Which logs a run takes.
struct EntrantChoice {
  std::string contest;                 // the plug-in's
  std::vector<std::string> contests;   // --contest: other names taken as well
  bool anyContest = false;             // --all
};

// Of the logs read (in the order of their files), those of the contest (a log that names
// none is taken) and one for each call: the one modified last, of equal times the last
// file. The others go to leftOut with the reason, notes say which of two logs was taken.
std::vector<EntrantRead> chooseEntrants(std::vector<EntrantRead> read, const EntrantChoice& choice,
                                        std::vector<LeftOut>& leftOut, std::vector<std::string>& notes);

// Whether two contest names are one: letters in any case, any run of other characters a blank.
bool sameContest(std::string_view a, std::string_view b);

// The contest period every entrant is scored in: as given, else the 24 hours from the whole
// hour from which they hold the most QSOs of all logs together (the earliest such hour).
ContestPeriod contestPeriod(const std::vector<cross::LogInput>& logs, const ContestPeriod& given);

}  // namespace norvel::host
