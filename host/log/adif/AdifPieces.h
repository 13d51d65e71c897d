// A long log read in pieces at once, each on a thread of its own: reading the text and
// making QSOs of it is most of a plain run, and the pieces read as the whole does (see
// recordBoundaryAfter).
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

#include "host/log/adif/AdifReader.h"

namespace norvel::host {

// How many pieces a text of this many bytes is read in: one for a short text, at most one
// a processor.
std::size_t adifPiecesFor(std::size_t bytes);

struct AdifPieces {
  AdifLog log;  // the findings numbered as in the whole
  std::vector<std::size_t> recordsBefore;  // by piece: the records of the pieces before it
};

// Where at most this many pieces of the text start, each just after an end of record, and
// after them text.size().
std::vector<std::size_t> adifPieceStarts(std::string_view text, std::size_t pieces);
// The pieces read as one log; what one of them threw is thrown, the first piece's first.
AdifPieces joinedAdifPieces(std::vector<AdifPiece>& read, const std::vector<std::exception_ptr>& failed,
                            AdifReadOptions options);

// Reads the text in as many pieces as there are sinks (fewer when it is short): the records
// of piece k go to sinks[k](record) in file order, numbered within the piece, on the piece's
// own thread (the first piece's on the calling one). What a sink or a reader throws comes
// out here once every piece has stopped.
template <class Sinks>
AdifPieces readAdifPieces(std::string_view text, AdifReadOptions options, Sinks& sinks) {
  const std::vector<std::size_t> starts = adifPieceStarts(text, std::size(sinks));
  const std::size_t count = starts.size() - 1;
  std::vector<AdifPiece> read(count);
  std::vector<std::exception_ptr> failed(count);
  std::atomic<bool> abandoned = false;  // once a piece has failed, the others stop
  const auto readPiece = [&](std::size_t k) {
    try {
      AdifReader reader(text, starts[k], starts[k + 1], options);
      while (const AdifRecordView* record = reader.next()) {
        if (abandoned.load(std::memory_order_relaxed)) return;
        sinks[k](*record);
      }
      read[k] = std::move(reader).piece();
    } catch (...) {
      failed[k] = std::current_exception();
      abandoned = true;
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t k = 1; k < count; ++k) threads.emplace_back(readPiece, k);
  readPiece(0);
  for (std::thread& t : threads) t.join();
  return joinedAdifPieces(read, failed, options);
}

}  // namespace norvel::host
