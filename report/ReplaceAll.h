// Text replacement as the header's multi-line values need it.
#pragma once

#include <string>
#include <string_view>

namespace norvel {

// Every occurrence of find in source replaced by replacement, scanning left to right;
// what a replacement inserts is not scanned again. find must not be empty.
std::string ReplaceAll(std::string_view source, std::string_view find, std::string_view replacement);

}  // namespace norvel
