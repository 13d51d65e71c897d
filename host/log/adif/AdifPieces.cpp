#include "host/log/adif/AdifPieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace norvel::host {
namespace {

// Below this a thread of its own costs more than it saves.
constexpr std::size_t kLeastPieceBytes = 256 * 1024;
constexpr std::size_t kMostPieces = 8;

// Thrown inside a piece to stop it once another has failed.
struct Abandoned {};

}  // namespace

std::size_t adifPiecesFor(std::size_t bytes) {
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(bytes / kLeastPieceBytes, std::size_t{1}, std::min(processors, kMostPieces));
}

AdifPieces readAdifPieces(std::string_view text, AdifReadOptions options, std::size_t pieces,
                          const AdifPieceSink& eachRecord) {
  std::vector<std::size_t> starts{0};
  for (std::size_t k = 1; k < pieces; ++k) {
    const std::size_t from = std::max(starts.back(), text.size() / pieces * k);
    const std::size_t start = recordBoundaryAfter(text, from);
    if (start >= text.size()) break;
    if (start > starts.back()) starts.push_back(start);
  }
  starts.push_back(text.size());
  const std::size_t count = starts.size() - 1;

  std::vector<AdifPiece> read(count);
  std::vector<std::exception_ptr> failed(count);
  std::atomic<bool> abandoned = false;
  const auto readPiece = [&](std::size_t k) {
    try {
      read[k] = readAdifPiece(text, starts[k], starts[k + 1], options, [&, k](const AdifRecordView& r) {
        if (abandoned.load(std::memory_order_relaxed)) throw Abandoned{};
        eachRecord(k, r);
      });
    } catch (const Abandoned&) {
    } catch (...) {
      failed[k] = std::current_exception();
      abandoned = true;
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t k = 1; k < count; ++k) threads.emplace_back(readPiece, k);
  readPiece(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }

  AdifPieces result;
  std::size_t before = 0;
  for (const AdifPiece& piece : read) {
    result.recordsBefore.push_back(before);
    before += piece.records;
  }
  result.log = joinAdifPieces(read, options);
  return result;
}

}  // namespace norvel::host
