/*
 * Picks how many pieces a log is cut into and where, then, once every piece's thread has stopped,
 * merges their results in text order.
 */
#include "host/log/adif/AdifPieces.h"

#include <algorithm>

namespace norvel::host {
namespace {

// Below this a thread of its own costs more than it saves.
constexpr std::size_t kLeastPieceBytes = 256 * 1024;
constexpr std::size_t kMostPieces = 8;

}  // namespace

std::size_t adifPiecesFor(std::size_t bytes) {
  // hardware_concurrency may return 0; clamp needs an upper bound of at least 1.
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(bytes / kLeastPieceBytes, std::size_t{1}, std::min(processors, kMostPieces));
}

std::vector<std::size_t> adifPieceStarts(std::string_view text, std::size_t pieces) {
  std::vector<std::size_t> starts{0};
  for (std::size_t k = 1; k < pieces; ++k) {
    // A record longer than a share can push the last start past this cut.
    const std::size_t from = std::max(starts.back(), text.size() / pieces * k);
    const std::size_t start = recordBoundaryAfter(text, from);
    if (start >= text.size()) break;
    if (start > starts.back()) starts.push_back(start);
  }
  starts.push_back(text.size());
  return starts;
}

AdifPieces joinedAdifPieces(std::vector<AdifPiece>& read, const std::vector<std::exception_ptr>& failed,
                            AdifReadOptions options) {
  // Comes before joining: a failed or abandoned piece left only an empty entry in read.
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }
  AdifPieces result;
  std::size_t before = 0;
  for (const AdifPiece& piece : read) {
    // Pieces of 3, 2 and 4 records give 0, 3, 5.
    result.recordsBefore.push_back(before);
    before += piece.records;
  }
  result.log = joinAdifPieces(read, options);
  return result;
}

}  // namespace norvel::host
