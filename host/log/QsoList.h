// The host's QSO, and the QSOs of a whole log held compactly until they are played:
// fixed-size entries whose texts live in one pool, the few texts that recur (modes,
// reports, countries, bands) once. A log of a million QSOs must fit beside the plug-in's
// own store in a 32-bit process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "api/HostTypes.h"
#include "loader/HostCalls.h"

namespace norvel::host {

// One QSO as the host hands it to the plug-in, with the record it came from and, once it
// is played, what the plug-in said of it. Its texts are views: into the record and the
// mapping's buffers while it is mapped, into the list once it is held there.
struct Qso {
  std::size_t record = 0;  // its number in the log
  std::size_t offset = 0;  // the byte where its record starts
  COleDateTime time = kNullDate;
  unsigned frequencyHz = 0;
  std::string_view call, mode, sentReport, rcvdReport, sentExchange, rcvdExchange, country, continent, band;
  int callStatus = kOrdinaryQso;  // asked before the QSO was added
  bool exchangeValid = false;
};

class QsoList {
 public:
  enum Text : std::size_t { kCall, kMode, kSentReport, kRcvdReport, kSentExchange, kRcvdExchange, kCountry,
                            kContinent, kBand, kTextCount };

  void add(const Qso& qso);
  // Room for this many QSOs of about as many bytes of text each as those added so far.
  void reserve(std::size_t qsos);
  // The QSOs of another list after these, their record numbers shifted by recordsBefore:
  // how the pieces of a log read at once become one list. Nothing is copied: the list
  // keeps the other's blocks as they are.
  void append(QsoList&& more, std::size_t recordsBefore);

  std::size_t size() const { return parts_.empty() ? 0 : parts_.back().first + parts_.back().entries.size(); }
  bool empty() const { return size() == 0; }

  // The QSO at i (in the order added) as the host hands it over; its texts stay valid
  // while the list is not changed. time is where the call's date points.
  QsoCall call(std::size_t i, COleDateTime& time) const;
  COleDateTime time(std::size_t i) const {
    const Entry& e = entry(i);
    return {e.dayCount, e.status};
  }
  std::size_t record(std::size_t i) const { return entry(i).record + partOf(i).recordsBefore; }
  std::size_t offset(std::size_t i) const { return static_cast<std::size_t>(entry(i).offset); }
  // Whether the QSO at i has a call as far as the plug-in reads it (up to a zero byte).
  bool hasCall(std::size_t i) const { return *cText(partOf(i), entry(i), kCall) != '\0'; }
  std::string_view text(std::size_t i, Text which) const {
    const Part& part = partOf(i);
    return text(part, part.entries[i - part.first], which);
  }
  // The QSO at i with its texts whole, bytes past a zero byte included (the plug-in reads
  // up to it); each text is followed by a zero byte. Valid while the list is not changed.
  Qso at(std::size_t i) const;

  // Positions in the order the QSOs were made (equal times keep the order added).
  std::vector<std::uint32_t> timeOrder() const;
  // How many QSOs a store unique by (call, band) keeps of those at these positions, leaving
  // out those without a call.
  std::size_t distinctCallBands(std::span<const std::uint32_t> positions) const;

 private:
  struct Entry {
    double dayCount = 0;
    std::uint64_t offset = 0;
    std::uint32_t record = 0;
    std::uint32_t frequencyHz = 0;
    std::int32_t status = 0;
    // Places in the part's pool: each text there follows its length (four bytes) and is
    // ended by a zero byte.
    std::uint32_t texts[kTextCount] = {};
  };
  // QSOs added one after another, and their texts.
  struct Part {
    std::size_t first = 0;  // the list's position of its first QSO
    std::size_t recordsBefore = 0;
    std::vector<Entry> entries;
    std::string pool;
  };

  std::uint32_t append(std::string_view text);
  std::uint32_t shared(Text field, std::string_view text);
  const Part& partOf(std::size_t i) const;
  const Entry& entry(std::size_t i) const {
    const Part& part = partOf(i);
    return part.entries[i - part.first];
  }
  static std::string_view text(const Part& part, const Entry& e, Text which);
  static const char* cText(const Part& part, const Entry& e, Text which) { return part.pool.data() + e.texts[which]; }
  Part& last();

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::vector<Part> parts_;
  // Of the last part, where QSOs are added: its recurring texts, and each field's text of
  // the QSO before, which the next one mostly repeats.
  std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> sharedTexts_;
  std::uint32_t lastShared_[kTextCount] = {};
  std::size_t lastSharedSize_[kTextCount] = {};
};

}  // namespace norvel::host
