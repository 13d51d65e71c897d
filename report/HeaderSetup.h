// Prepares the Cabrillo header at the start of a report run: the report's file name, the
// station data from the settings file, and the operator's edits in the header dialog.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "report/CabrilloLog.h"

namespace norvel {

// The entry categories the header dialog offers; the operator may type any other.
inline constexpr std::array<const char*, 15> kEntryCategories = {
    "SOAB-HP 24", "SOAB-LP 24", "SOAB-HP 12", "SOAB-LP 12", "SO-HP 10",
    "SO-HP 15",   "SO-HP 20",   "SO-HP 40",   "SO-HP 80",   "SO-LP 10",
    "SO-LP 15",   "SO-LP 20",   "SO-LP 40",   "SO-LP 80",   "MO"};

inline constexpr const char* kContestName = "NORVEL WW DX CONTEST";
inline constexpr const char* kDefaultCategory = "SOAB-HP 24";

// The report's base name from a callsign: path separators and every byte a Windows file
// name cannot hold become "_", surrounding white space goes, a device name (CON, COM1, ...)
// gets "_" after it, and an empty result becomes "TOLKA".
std::string reportFileBase(std::string_view callsign);

// A one-line field (CALLSIGN, CATEGORY, CLUB, CONTEST, E-MAIL, NAME, OPERATORS) as the
// header keeps, saves and prints it, however it came (the dialog, the terminal form, the
// settings file): the text ends at its first NUL, as a text of the Windows calls does, and
// each run of CR and LF in it becomes one blank, so that a pasted line break neither
// starts a line of the report nor keeps the field from being saved.
std::string oneLineField(std::string_view text);

// A multi-line value, in the one-line form the settings file keeps, as the report prints
// it: every further line tagged like the first ("ADDRESS: "), so that each line of the
// file stays a Cabrillo line.
std::string printForm(std::string_view stored, std::string_view tag);

// Loads the header for ownCall from the settings, shows it in the dialog and, when the
// operator confirms, keeps and saves the edits. True when confirmed. Either way the header
// is left ready to print.
bool setUpHeader(CCabrilloLog& header, SettingsStore& settings, HeaderDialog& dialog, std::string_view ownCall);

}  // namespace norvel
