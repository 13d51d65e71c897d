#include "host/adif/AdifReadAhead.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace norvel::host {
namespace {

// Records read and not yet mapped: their fields point into the text.
struct Batch {
  struct Record {
    std::size_t number, offset, first, count;
  };
  std::vector<Record> records;
  std::vector<AdifFieldView> fields;
  std::vector<std::uint8_t> kinds;  // by field, where asked for
};

// Enough for the reader to keep ahead, few enough to stay in the cache. The reader, the
// faster side, is woken only once half the batches are free again: each wake-up costs the
// mapping a call into the system.
constexpr std::size_t kBatchRecords = 256;
constexpr std::size_t kBatches = 8;
constexpr std::size_t kFreeToWake = kBatches / 2;

// The batches going back and forth between the reader and the mapping.
class Handover {
 public:
  Handover() {
    for (Batch& b : batches_) free_.push_back(&b);
  }

  // The reader's side. An empty batch to fill, or null once the mapping has given up.
  Batch* empty() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || !free_.empty(); });
    if (stopped_) return nullptr;
    Batch* b = free_.front();
    free_.pop_front();
    b->records.clear();
    b->fields.clear();
    b->kinds.clear();
    return b;
  }
  void full(Batch* b) {
    const std::lock_guard lock(mutex_);
    full_.push_back(b);
    changed_.notify_all();
  }
  void finish() {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }

  // The mapping's side. The next batch in file order, or null at the end.
  Batch* next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return finished_ || !full_.empty(); });
    if (full_.empty()) return nullptr;
    Batch* b = full_.front();
    full_.pop_front();
    return b;
  }
  void recycle(Batch* b) {
    const std::lock_guard lock(mutex_);
    free_.push_back(b);
    if (free_.size() >= kFreeToWake) changed_.notify_all();
  }
  void stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::array<Batch, kBatches> batches_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> free_, full_;
  bool finished_ = false, stopped_ = false;
};

// Thrown inside the reader to leave readAdif once nobody maps what it reads.
struct Abandoned {};

}  // namespace

AdifLog readAdifAhead(std::string_view text, AdifReadOptions options, const AdifRecordSink& eachRecord,
                      const AdifFieldKinds& kindsOf) {
  Handover handover;
  AdifLog log;
  std::exception_ptr readerError;
  std::thread reader([&] {
    try {
      Batch* b = handover.empty();
      log = readAdif(text, options, [&](const AdifRecordView& r) {
        if (!b) throw Abandoned{};
        b->records.push_back({r.number, r.offset, b->fields.size(), r.fields.size()});
        b->fields.insert(b->fields.end(), r.fields.begin(), r.fields.end());
        if (kindsOf) {
          b->kinds.resize(b->fields.size());
          kindsOf(r, b->kinds.data() + (b->fields.size() - r.fields.size()));
        }
        if (b->records.size() == kBatchRecords) {
          handover.full(b);
          b = handover.empty();
        }
      });
      if (b) handover.full(b);
    } catch (const Abandoned&) {
    } catch (...) {
      readerError = std::current_exception();
    }
    handover.finish();
  });
  try {
    while (Batch* b = handover.next()) {
      const std::span<const AdifFieldView> fields(b->fields);
      const std::span<const std::uint8_t> kinds(b->kinds);
      for (const Batch::Record& r : b->records) {
        eachRecord({r.number, r.offset, fields.subspan(r.first, r.count),
                    kinds.empty() ? kinds : kinds.subspan(r.first, r.count)});
      }
      handover.recycle(b);
    }
  } catch (...) {
    handover.stop();
    reader.join();
    throw;
  }
  reader.join();
  if (readerError) std::rethrow_exception(readerError);
  return log;
}

}  // namespace norvel::host
