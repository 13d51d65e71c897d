// Where the data files a run reads besides the log are looked for when no option names them.
#pragma once

#include <filesystem>
#include <vector>

namespace norvel::host {

// Beside the program (as the release archive has it), then, natively, where Debian's
// hamradio-files package puts them.
std::vector<std::filesystem::path> dataFilePlaces(const char* name);

}  // namespace norvel::host
