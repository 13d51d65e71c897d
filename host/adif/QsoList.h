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

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The QSO at i (in the order added) as the host hands it over; its texts stay valid
  // while the list is not changed. time is where the call's date points.
  QsoCall call(std::size_t i, COleDateTime& time) const;
  COleDateTime time(std::size_t i) const { return {entries_[i].dayCount, entries_[i].status}; }
  std::size_t record(std::size_t i) const { return entries_[i].record; }
  std::size_t offset(std::size_t i) const { return static_cast<std::size_t>(entries_[i].offset); }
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
    // Places in the pool: each text there follows its length (four bytes) and is ended by a zero byte.
    std::uint32_t texts[kTextCount] = {};
  };

  std::uint32_t append(std::string_view text);
  std::uint32_t shared(Text field, std::string_view text);
  std::string_view text(const Entry& e, Text which) const;
  const char* cText(const Entry& e, Text which) const { return pool_.data() + e.texts[which]; }

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::vector<Entry> entries_;
  std::string pool_;
  std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> sharedTexts_;
  // Each field's text of the QSO before, which the next one mostly repeats.
  std::uint32_t lastShared_[kTextCount] = {};
  std::size_t lastSharedSize_[kTextCount] = {};
};

}  // namespace norvel::host
