// What the killed host runs and what the driver expects of its files: shared by the host
// program (kill_host) and the driver (kill_tests), so that both name the same runs, markers
// and station data.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace norvel::kill {

// The runs kill_host knows, its first argument.
inline constexpr const char* kReportRun = "report";    // a report run of kReportQsos QSOs
inline constexpr const char* kRescoreRun = "rescore";  // rescores a small log: for <ms> | until <file>
inline constexpr const char* kDialogRun = "dialog";    // confirms the header dialog, NAME and E-MAIL changed
inline constexpr const char* kProbeRun = "probe";      // the next plug-in start: a one-QSO report run
// The earlier run: a probe run of two QSOs, so that the next start's claim differs and is saved.
inline constexpr const char* kEarlierRunQsos = "2";
inline constexpr const char* kMemoryRun = "memory";    // the report run under an address-space limit

// Lines the host prints, each on a line of its own: the write under test starts and ends.
inline constexpr const char* kWriteStarts = "write";
inline constexpr const char* kWriteDone = "done";
// Followed by how long the write took as the host timed it, in microseconds.
inline constexpr const char* kWriteTook = "took";
// Followed by the summary's length, a line end and the summary's bytes.
inline constexpr const char* kSummaryFollows = "summary";

inline constexpr int kReportQsos = 100000;
inline constexpr const char* kOwnCall = "UA3XYZ";
inline constexpr const char* kReportName = "UA3XYZ.cbr";
inline constexpr const char* kSettingsName = "Plugins/TOLKA.ini";

// Room left to the report run under the limit: far less than the whole report, plenty for
// writing it line by line.
inline constexpr std::size_t kMemoryMargin = 4u << 20;

// One key of the station data: as the earlier run saved it and as the dialog saves it now.
// reportTag: the header line that shows it, none when the report does not show the stored
// value.
struct StationKey {
  const char* key;
  const char* reportTag;
  const char* before;
  const char* after;
};

// The dialog is confirmed with NAME and E-MAIL changed (far apart in the save, so that a
// save cut between them shows); the others it writes back as they were. The contest and
// category are the ones the dialog always opens with.
inline constexpr StationKey kStationKeys[] = {
    {"Operators", "OPERATORS: ", "UA3XYZ RA3ABC", "UA3XYZ RA3ABC"},
    {"Name", "NAME: ", "Ivan Petrov", "Ivan Sidorov"},
    {"Address", "ADDRESS: ", "Lenina 1, Moscow", "Lenina 1, Moscow"},
    {"Category", nullptr, "SOAB-HP 24", "SOAB-HP 24"},
    {"Contest", nullptr, "NORVEL WW DX CONTEST", "NORVEL WW DX CONTEST"},
    {"Email", "EMAIL: ", "ivan@old.example", "ivan@new.example"},
    {"Club", "CLUB: ", "Moscow DX Club", "Moscow DX Club"},
    {"SoapBox", "SOAPBOX: ", "Good luck", "Good luck"},
};

inline constexpr const char* kNewName = "Ivan Sidorov";
inline constexpr const char* kNewEmail = "ivan@new.example";

// The settings file as the earlier run and the host's other users left it: the station data
// with a claim, a key of someone else's in the same section, and sections of others around it.
inline std::string settingsBefore() {
  std::string text = "[Logger]\r\nTheme=dark\r\nFont=Courier New\r\n[Settings]\r\n";
  for (const StationKey& k : kStationKeys) text += std::string(k.key) + "=" + k.before + "\r\n";
  text += "Claimed=12345\r\nWindow=10,20,640,480\r\n[Macros]\r\nF1=CQ TEST UA3XYZ\r\nF2=TU 599\r\n";
  return text;
}

// The entries outside the station data that must outlive every run.
struct OtherEntry {
  const char* section;
  const char* key;
  const char* value;
};
inline constexpr OtherEntry kOtherEntries[] = {
    {"Logger", "Theme", "dark"},
    {"Logger", "Font", "Courier New"},
    {"Settings", "Window", "10,20,640,480"},
    {"Macros", "F1", "CQ TEST UA3XYZ"},
    {"Macros", "F2", "TU 599"},
};

// Files of ours that a run to its end does not leave but that may stay after a kill without
// anything being lost (say, a broken settings file kept aside for the operator), as
// patterns where * stands for any text. Everything else a kill leaves must be gone once the
// next start has written.
inline constexpr std::array<const char*, 0> kKeptAfterKill{};

inline constexpr const char* kTemplateName = "cabrillo.ini";
inline constexpr const char* kTemplate = "X-QTH: Moscow\r\n";

}  // namespace norvel::kill
