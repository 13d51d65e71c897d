// What the plug-in's figures are measured against, in the same run and on the same texts:
// the least work any store or writer must do for the same answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/GeneratedLog.h"

namespace norvel::bench {

// A QSO as the references keep it: the nine texts by value, the frequency and the time. A
// type of the benchmark's own, so that the floors stay put whatever the store's records become.
struct PlainRecord {
  std::string call, country, continent, band, mode;
  std::string rcvdReport, sentReport, rcvdExchange, sentExchange;
  std::int32_t frequencyKHz = 0;
  COleDateTime time = kNullDate;
};

void copyInto(PlainRecord& record, const host::QsoCall& q);
PlainRecord recordOf(const host::QsoCall& q);

// The texts copied into records held by value in a vector, then one pass that reads what
// the score needs of each.
class FloorRescore {
 public:
  // The points of the log's QSOs, duplicates not told apart.
  int run(const GeneratedLog& log);

 private:
  std::vector<PlainRecord> records_;
};

// A QSO's nine texts in fields of fixed size, each cut to fit, the frequency and the time:
// a record that asks for no memory of its own.
struct FixedRecord {
  char call[16], country[8], continent[4], band[8], mode[8];
  char rcvdReport[8], sentReport[8], rcvdExchange[8], sentExchange[8];
  std::int32_t frequencyKHz = 0;
  COleDateTime time = kNullDate;
};

// An open-addressing table whose keys are held in the slots themselves: a look-up hashes
// the key, then compares bytes in place, with no text built and no pointer followed.
class InlineKeyTable {
 public:
  static constexpr std::size_t kKeyBytes = 24;
  using Key = std::array<std::uint64_t, kKeyBytes / 8>;
  // Two texts, each cut to fit, joined by a zero byte: the key of (call, band) or (band, country).
  static Key keyOf(const char* first, const char* second);

  explicit InlineKeyTable(std::size_t expected);
  // The value stored under the key, added as 0 when missing.
  int& at(const Key& key);
  // The value, or -1 when the key is not there.
  int find(const Key& key) const;
  // Every slot free again, the table keeping its size.
  void clear();

 private:
  struct Slot {
    Key key{};
    int value = 0;
    bool used = false;
  };
  std::size_t home(const Key& key) const;
  std::vector<Slot> slots_;
  std::size_t mask_;
};

// The least any store must do for a rescore: the nine texts of each QSO copied into fixed
// records held in a vector, and (call, band) entered into an inline-key table emptied
// first; a QSO whose key is there already is not kept.
class CopyIndexFloor {
 public:
  explicit CopyIndexFloor(std::size_t qsoCount);
  // The QSOs kept.
  std::size_t run(const GeneratedLog& log);

 private:
  std::vector<FixedRecord> records_;
  InlineKeyTable keys_;
};

// The call check as the look-ups it needs: (call, band) among the stored QSOs, and for a
// call not stored there, (band, country) among the counts of countries per band.
class InlineCallCheck {
 public:
  explicit InlineCallCheck(const GeneratedLog& log);
  // 0 stored on the band, else 2 for a country new on the band, 1 for one already there.
  int check(const host::CheckCallArgs& probe) const;

 private:
  InlineKeyTable qsos_, countries_;
};

// One formatting pass over the QSOs: each as a report line (its date read from the day
// count), into one buffer that is reused; the bytes written in all.
std::size_t formatQsoLines(const std::vector<PlainRecord>& records, const char* ownCall);

// The bytes written to the named file in one write and closed; false when that failed.
bool writeRaw(const std::string& name, const std::string& bytes);

// The part of a summary both stores produce: from the column heads to the score line.
std::string scoredPart(const std::string& summary);

}  // namespace norvel::bench
