#include "report/StationSettings.h"

#include "text/Text.h"

namespace norvel::station {

std::string encodeLines(std::string_view value) {
  return ReplaceAll(ReplaceAll(value, "\r", "<CR>"), "\n", "<LF>");
}

std::string decodeLines(std::string_view stored) {
  return ReplaceAll(ReplaceAll(stored, "<CR>", "\r"), "<LF>", "\n");
}

}  // namespace norvel::station
