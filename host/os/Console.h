// What the program writes to its console, the one place that knows Windows' line ends and
// how a program tells whether it writes to a terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace norvel::host {

enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// Writes text to stream whole and flushes it. Whatever came from outside (a log's fields, a
// typed line, a file's name) may hold control characters: each is shown as \xHH, but the
// line feed and tab of the program's own layout (and, binary, the plug-in's CR). On Windows
// the line feeds are made CR LF (unless binary, the plug-in's own bytes), in one call into
// the system, since text mode writes a line at a time and under Wine each is a round trip to
// its server. False when the stream failed.
bool writeConsole(std::FILE* stream, std::string_view text, bool binary = false);

bool isTerminal(std::FILE* stream);

}  // namespace norvel::host
