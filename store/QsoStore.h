// The QSOs of the current run and the bands they came on, changed as AddData0 and
// RemoveData0 change them.
#pragma once

#include <string_view>

#include "store/BandList.h"
#include "store/QsoArray.h"

namespace norvel {

struct CQsoStore {
  CQsoArray qsos;
  CBandList bands;

  // Registers the QSO's band, then stores a copy of the QSO unless its (call, band) is
  // stored already, in which case the first record stays as it was. When memory runs out
  // it throws std::bad_alloc, and neither the QSOs nor the bands have changed.
  void add(const QsoView& qso);
  void add(const CQsoRecord& record) { add(viewOf(record)); }
  // As add, for a caller that must be told rather than thrown at: false only when the QSO
  // is not stored for want of memory. A duplicate of a stored QSO is not refused, even
  // when memory ran out before it was found to be one.
  bool tryAdd(const QsoView& qso);

  // Removes the stored QSO with this (call, band), if any; the band list is left alone.
  void remove(std::string_view call, std::string_view band) { qsos.remove(call, band); }

  void clear() {
    qsos.clear();
    bands.clear();
  }
};

}  // namespace norvel
