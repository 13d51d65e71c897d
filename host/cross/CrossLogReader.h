// A Cabrillo log read into what the cross-check needs: its call, category, whether it is a
// CHECKLOG, and each QSO line split by symmetry. Lines it cannot read are listed, not fatal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/cross/CrossInput.h"

namespace norvel::cross {

struct UnreadLine {
  std::uint32_t line;
  std::string why;
};

struct ReadLog {
  LogInput log;
  std::vector<UnreadLine> unread;
};

ReadLog readCabrilloLog(std::string_view text, std::uint32_t file);

// Minutes since 1970-01-01 00:00 of a Cabrillo date and time ("2022-01-09", "0930"), or
// false when they are not one.
bool cabrilloMinute(std::string_view date, std::string_view time, std::int32_t& minute);

}  // namespace norvel::cross
