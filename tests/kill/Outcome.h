// What a run left in the host's working folder, judged: the station data as the next plug-in
// start reads it (from the header of the report it writes) and as the settings file holds
// it, the entries of others in that file, and the files of ours left beside them. Each check
// gives the empty text when all is well, else what it found.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace norvel::kill {

// The versions of the station data a run may leave: the one before it, the dialog's, or
// either when the run confirms the dialog.
enum class Versions { Before, After, Either };

// The header of a report the plug-in wrote with the station data it read.
std::string reportHeaderFault(const std::string& reportBytes, Versions allowed);

// The settings file: every station key of one version, and every entry of others.
std::string settingsFileFault(const std::string& fileBytes, Versions allowed);

// Every file under folder, as paths relative to it with forward slashes.
std::set<std::string> filesUnder(const std::filesystem::path& folder);

// The files of found that a run to its end does not leave (expected), by name.
std::string leftBehind(const std::set<std::string>& found, const std::set<std::string>& expected);

}  // namespace norvel::kill
