// The folder of the running program. A host keeps its plug-in beside itself and loads it
// by full path, never through the library search path.
#pragma once

#include <filesystem>
#include <string>

namespace norvel {

// The running program's own file, absolute; empty when the system cannot say.
std::filesystem::path programFile();
// Absolute; the working folder when the system cannot say.
std::filesystem::path programFolder();

// Full path of the plug-in (Stats.dll or libStats.so) in the program's folder, as UTF-8; when
// none is there, the installed one (lib/norvel-host/ beside bin/) if the build names it.
std::string pluginBesideProgram();

}  // namespace norvel
