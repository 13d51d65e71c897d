// The cross-check's result as text: a line per log, then a line per QSO with its verdict,
// the QSO it was matched with, its credit and what the operator reads about it. The same
// result gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/cross/CrossResult.h"

namespace norvel::cross {

// What the operator of logs[log] reads about its qso ("you logged DL1ABD for DL1ABC"), empty
// for a confirmed QSO.
std::string qsoNote(std::span<const LogInput> logs, const CrossResult& result, std::uint32_t log, std::uint32_t qso);

std::string crossResultText(std::span<const LogInput> logs, const CrossResult& result, unsigned threads = 0);

}  // namespace norvel::cross
