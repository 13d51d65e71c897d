// The host's own record of the (call, band) pairs it has handed the plug-in and the plug-in
// kept: a QSO whose pair is there already is a duplicate the plug-in holds once, whatever
// its call check answered. Positions into the log's list, so that the list may grow (a
// live run appends to it) and move; each look-up is handed the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "host/log/QsoList.h"

namespace norvel::host {

class CallBandRecord {
 public:
  // Whether the pair of the QSO at this position is recorded; or this call and band.
  bool holds(const QsoList& qsos, std::uint32_t position) const;
  bool holds(const QsoList& qsos, std::string_view call, std::string_view band) const;
  // Records the pair of the QSO at this position; false when it was there already. A QSO
  // without a call is not recorded: the plug-in's summary counts none of those.
  bool enter(const QsoList& qsos, std::uint32_t position);
  std::size_t size() const { return size_; }
  // Room for this many pairs without growing on the way.
  void reserve(std::size_t pairs);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t place = 0;  // 0: free, else the position plus one
  };
  using CallBand = std::pair<std::string_view, std::string_view>;
  // The slot holding the pair, or the free one where it would go.
  std::size_t find(const QsoList& qsos, const CallBand& key, std::uint32_t hash) const;
  void grow(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace norvel::host
