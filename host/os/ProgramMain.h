// The program's entry as the system calls it: the arguments as UTF-8 (on Windows from the
// wide command line, since the ANSI code page cannot name every path), handed to hostMain.
#pragma once

#include <string>
#include <vector>

namespace norvel::host {

// The program's own main, after its name: defined by the program (app/main.cpp).
int hostMain(const std::vector<std::string>& args);

}  // namespace norvel::host
