// A long log read in pieces at once, each on a thread of its own: reading the text and
// making QSOs of it is most of a plain run, and the pieces read as the whole does (see
// recordBoundaryAfter).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "host/log/adif/AdifReader.h"

namespace norvel::host {

// How many pieces a text of this many bytes is read in: one for a short text, at most one
// a processor.
std::size_t adifPiecesFor(std::size_t bytes);

// eachRecord(piece, record) is called on the piece's own thread (the first piece's on the
// calling one) for its records in file order, numbered within the piece.
using AdifPieceSink = std::function<void(std::size_t piece, const AdifRecordView& record)>;

struct AdifPieces {
  AdifLog log;  // the findings numbered as in the whole
  std::vector<std::size_t> recordsBefore;  // by piece: the records of the pieces before it
};

// What a sink or a reader throws comes out here once every piece has stopped, the first
// piece's first.
AdifPieces readAdifPieces(std::string_view text, AdifReadOptions options, std::size_t pieces,
                          const AdifPieceSink& eachRecord);

}  // namespace norvel::host
