// The cross-check's result as text: a line per log, then a line per QSO with its verdict,
// the QSO it was matched with, its credit and what the operator reads about it. The same
// result gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/cross/CrossResult.h"

namespace norvel::cross {

// The name of each band number the logs give (QsoInput::band), for what the operator reads.
using BandNames = std::span<const std::string_view>;

// What the operator of logs[log] reads about its qso ("you logged DL1ABD for DL1ABC"), empty
// for a confirmed QSO.
std::string qsoNote(std::span<const LogInput> logs, const CrossResult& result, BandNames bands, std::uint32_t log,
                    std::uint32_t qso);

std::string crossResultText(std::span<const LogInput> logs, const CrossResult& result, BandNames bands,
                            unsigned threads = 0);

}  // namespace norvel::cross
