// The least a contest's cross-check must do: read every file of the contest's folder and split
// every QSO line into its words. Run as a child process on one thread, as the cross-check is,
// so that both pay the same start; the cross-check works on every core.
#pragma once

namespace norvel::bench {

// The first argument by which this program only reads the files of the folder after it and
// splits their QSO lines, printing the count of lines and a sum of their words' bytes.
inline constexpr const char* kSplitLines = "--split-lines";
int splitLinesMain(int argc, char** argv);

}  // namespace norvel::bench
