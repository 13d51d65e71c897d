// The least any reader of an ADIF log must do: map it and walk its fields (name, length,
// value), touching each value. Run as a child process the way norvel-host is, so that both
// pay the same start and the same mapping of the file.
#pragma once

namespace norvel::bench {

// The first argument by which this program only walks the fields of the file after it,
// printing their count and a sum of their bytes.
inline constexpr const char* kWalkFields = "--walk-fields";
int walkFieldsMain(int argc, char** argv);

}  // namespace norvel::bench
