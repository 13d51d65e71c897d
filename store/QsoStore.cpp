#include "store/QsoStore.h"

#include <new>

namespace norvel {

void CQsoStore::add(const QsoView& qso) {
  const bool newBand = bands.add(qso.band);
  try {
    qsos.add(qso);
  } catch (...) {
    if (newBand) bands.removeLastAdded();
    throw;
  }
}

bool CQsoStore::tryAdd(const QsoView& qso) {
  try {
    add(qso);
    return true;
  } catch (const std::bad_alloc&) {
    // The record is built before the look-up, so a duplicate can meet the wall too.
    return qsos.find(qso.call, qso.band) != nullptr;
  }
}

}  // namespace norvel
